-- Neovim's own LSP client (0.7) formatting a messy script through
-- vetrasc-lsp: the buffer becomes what vetrasc-fmt prints. Quits with status
-- 0, or 1 with the reason on standard error.
local server = assert(os.getenv('VETRASC_LSP'), 'VETRASC_LSP is not set')
local script = assert(os.getenv('VETRASC_SCRIPT'), 'VETRASC_SCRIPT is not set')
local kWait = 20000

local kFormatted = {
  '# Scrolling water, written in a hurry.',
  'UserParams scrollu, scrollv;',
  'Input UV;',
  'Output TexCoord2;',
  'BeginScript',
  'Mat30 = Time * scrollu + Sin(Time * 0.5); # sway',
  '',
  'Mat31 = -Time * scrollv;',
  'EndScript',
}

local function expect(condition, message)
  if not condition then error(message, 2) end
end

local function run()
  vim.cmd('edit ' .. vim.fn.fnameescape(script))
  local buffer = vim.api.nvim_get_current_buf()
  local initialized, exitCode
  local client_id = vim.lsp.start_client({
    name = 'vetrasc',
    cmd = { server },
    root_dir = vim.fn.fnamemodify(script, ':h'),
    on_init = function() initialized = true end,
    on_exit = function(code) exitCode = code end,
  })
  expect(client_id, 'the client did not start')
  expect(vim.lsp.buf_attach_client(buffer, client_id), 'the client did not attach')
  expect(vim.wait(kWait, function() return initialized end, 20), 'the server did not start')

  local client = vim.lsp.get_client_by_id(client_id)
  local response = client.request_sync('textDocument/formatting', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) },
    options = { tabSize = 4, insertSpaces = true },
  }, kWait, buffer)
  expect(response and response.result, 'no edits: ' .. vim.inspect(response))
  vim.lsp.util.apply_text_edits(response.result, buffer, client.offset_encoding)
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  expect(vim.deep_equal(lines, kFormatted), 'the buffer holds: ' .. vim.inspect(lines))

  client.stop()
  expect(vim.wait(kWait, function() return exitCode ~= nil end, 20), 'the server did not stop')
  expect(exitCode == 0, 'the server exited with ' .. tostring(exitCode))
end

local ok, failure = pcall(run)
if ok then
  vim.cmd('qall!')
else
  io.stderr:write('neovim_format_test: ' .. tostring(failure) .. '\n')
  vim.cmd('cquit 1')
end
