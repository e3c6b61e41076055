-- Neovim's own LSP client (0.7: vim.lsp.start_client and buf_attach_client)
-- against vetrasc-lsp: opens a script with an error, waits for its
-- diagnostics, checks them and a hover, stops the server and quits with
-- status 0, or 1 with the reason on standard error.
local server = assert(os.getenv('VETRASC_LSP'), 'VETRASC_LSP is not set')
local script = assert(os.getenv('VETRASC_SCRIPT'), 'VETRASC_SCRIPT is not set')
local kWait = 20000

local function expect(condition, message)
  if not condition then error(message, 2) end
end

local function run()
  vim.cmd('edit ' .. vim.fn.fnameescape(script))
  local buffer = vim.api.nvim_get_current_buf()
  local published, exitCode
  local client_id = vim.lsp.start_client({
    name = 'vetrasc',
    cmd = { server },
    root_dir = vim.fn.fnamemodify(script, ':h'),
    handlers = {
      ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
        published = result.diagnostics
        vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
      end,
    },
    on_exit = function(code) exitCode = code end,
  })
  expect(client_id, 'the client did not start')
  expect(vim.lsp.buf_attach_client(buffer, client_id), 'the client did not attach')
  expect(vim.wait(kWait, function() return published ~= nil end, 20), 'no diagnostics arrived')

  -- "Mat31 = Time * Sped;" on line 6: the unknown name, its notes after it.
  expect(#published == 1, 'expected 1 diagnostic, got ' .. #published)
  local first = published[1]
  expect(first.message == 'Invalid variable found', 'first message: ' .. first.message)
  expect(first.severity == 1 and first.source == 'vetrasc', 'severity or source is wrong')
  expect(first.range.start.line == 6 and first.range.start.character == 15 and
         first.range['end'].character == 19,
         'range: ' .. vim.inspect(first.range))
  local notes = first.relatedInformation
  expect(#notes == 2 and notes[1].message:find("did you mean 'Speed'", 1, true) and
         notes[2].message == 'Expected semicolon at end of line', 'notes: ' .. vim.inspect(notes))
  local shown = vim.diagnostic.get(buffer)
  expect(#shown == 1 and shown[1].lnum == 6 and shown[1].col == 15,
         'Neovim shows: ' .. vim.inspect(shown))

  local client = vim.lsp.get_client_by_id(client_id)
  local response = client.request_sync('textDocument/hover', {
    textDocument = { uri = vim.uri_from_bufnr(buffer) },
    position = { line = 5, character = 17 },
  }, kWait, buffer)
  expect(response and response.result, 'no hover: ' .. vim.inspect(response))
  local hover = response.result.contents.value
  expect(hover:find('parameter 0, register 32', 1, true), 'hover says: ' .. hover)

  client.stop()
  expect(vim.wait(kWait, function() return exitCode ~= nil end, 20), 'the server did not stop')
  expect(exitCode == 0, 'the server exited with ' .. tostring(exitCode))
end

local ok, failure = pcall(run)
if ok then
  vim.cmd('qall!')
else
  io.stderr:write('neovim_test: ' .. tostring(failure) .. '\n')
  vim.cmd('cquit 1')
end
