-- Neovim's own LSP client (0.7: vim.lsp.start_client and buf_attach_client)
-- against vetrasc-lsp: diagnostics with their notes and a hover on one
-- script; on another, a missing ";" shown on its own line, the quick fix
-- that inserts it (and not on a newer version of the buffer), and a rename
-- of a parameter at every use. Quits with status 0, or 1 with the reason on
-- standard error.
local server = assert(os.getenv('VETRASC_LSP'), 'VETRASC_LSP is not set')
local script = assert(os.getenv('VETRASC_SCRIPT'), 'VETRASC_SCRIPT is not set')
local fixable = assert(os.getenv('VETRASC_FIXABLE_SCRIPT'), 'VETRASC_FIXABLE_SCRIPT is not set')
local kWait = 20000

local function expect(condition, message)
  if not condition then error(message, 2) end
end

local published = {}  -- the last diagnostics of each URI
local exitCode

local function open(path, client_id)
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local buffer = vim.api.nvim_get_current_buf()
  local uri = vim.uri_from_bufnr(buffer)
  published[uri] = nil
  expect(vim.lsp.buf_attach_client(buffer, client_id), 'the client did not attach')
  expect(vim.wait(kWait, function() return published[uri] ~= nil end, 20),
         'no diagnostics arrived for ' .. path)
  return buffer, uri
end

-- Waits for diagnostics of `uri` other than `old`.
local function republished(uri, old)
  expect(vim.wait(kWait, function() return published[uri] ~= old end, 20),
         'no new diagnostics for ' .. uri)
  return published[uri]
end

local function diagnosticsAndHover(client, client_id)
  local buffer, uri = open(script, client_id)
  -- "Mat31 = Time * Sped;" on line 6: the unknown name, its notes after it.
  local shown = published[uri]
  expect(#shown == 1, 'expected 1 diagnostic, got ' .. #shown)
  local first = shown[1]
  expect(first.message == 'Invalid variable found', 'first message: ' .. first.message)
  expect(first.severity == 1 and first.source == 'vetrasc', 'severity or source is wrong')
  expect(first.range.start.line == 6 and first.range.start.character == 15 and
         first.range['end'].character == 19,
         'range: ' .. vim.inspect(first.range))
  local notes = first.relatedInformation
  expect(#notes == 2 and notes[1].message:find("did you mean 'Speed'", 1, true) and
         notes[2].message == 'Expected semicolon at end of line', 'notes: ' .. vim.inspect(notes))
  local drawn = vim.diagnostic.get(buffer)
  expect(#drawn == 1 and drawn[1].lnum == 6 and drawn[1].col == 15,
         'Neovim shows: ' .. vim.inspect(drawn))

  local response = client.request_sync('textDocument/hover', {
    textDocument = { uri = uri },
    position = { line = 5, character = 17 },
  }, kWait, buffer)
  expect(response and response.result, 'no hover: ' .. vim.inspect(response))
  local hover = response.result.contents.value
  expect(hover:find('parameter 0, register 32', 1, true), 'hover says: ' .. hover)
end

local function codeActions(client, buffer, uri, diagnostic)
  local response = client.request_sync('textDocument/codeAction', {
    textDocument = { uri = uri },
    range = diagnostic.range,
    context = { diagnostics = { diagnostic } },
  }, kWait, buffer)
  expect(response and response.result, 'no code actions: ' .. vim.inspect(response))
  return response.result
end

local function lines(buffer)
  return vim.api.nvim_buf_get_lines(buffer, 0, -1, true)
end

local function quickFixAndRename(client, client_id)
  local buffer, uri = open(fixable, client_id)
  -- The ";" missing after "Mat30 = Time * Speed" is shown there, on line 6,
  -- not on the next statement.
  local shown = published[uri]
  expect(#shown == 1 and shown[1].message == 'Expected semicolon at end of line',
         'diagnostics: ' .. vim.inspect(shown))
  local drawn = vim.diagnostic.get(buffer)
  expect(#drawn == 1 and drawn[1].lnum == 5 and drawn[1].col == 20,
         'Neovim shows: ' .. vim.inspect(drawn))

  -- Neovim checks the version of an edit only past the version 0 of the
  -- open, so the buffer changes first: a line on top.
  vim.api.nvim_buf_set_lines(buffer, 0, 0, true, { '# a new first line' })
  shown = republished(uri, shown)
  local actions = codeActions(client, buffer, uri, shown[1])
  expect(#actions == 1 and actions[1].title == "Insert ';'" and actions[1].kind == 'quickfix',
         'actions: ' .. vim.inspect(actions))
  -- Made stale by another edit, the action is not applied to the newer buffer.
  vim.api.nvim_buf_set_lines(buffer, 0, 0, true, { '# another' })
  local stale = republished(uri, shown)
  vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)
  expect(lines(buffer)[8] == 'Mat30 = Time * Speed' and lines(buffer)[7] == 'BeginScript',
         'a stale edit was applied: ' .. vim.inspect(lines(buffer)))
  -- Asked for again, it is.
  actions = codeActions(client, buffer, uri, stale[1])
  expect(#actions == 1, 'actions now: ' .. vim.inspect(actions))
  vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)
  expect(lines(buffer)[8] == 'Mat30 = Time * Speed;', 'line 8: ' .. lines(buffer)[8])
  expect(#republished(uri, stale) == 0, 'the fixed script has diagnostics')

  -- Rename Speed, from its second use, as a user does.
  vim.api.nvim_win_set_cursor(0, { 9, 9 })
  vim.lsp.buf.rename('Rate')
  expect(vim.wait(kWait, function() return lines(buffer)[4] == 'UserParams Rate;' end, 20),
         'the declaration was not renamed: ' .. vim.inspect(lines(buffer)))
  expect(lines(buffer)[8] == 'Mat30 = Time * Rate;' and lines(buffer)[9] == 'Mat31 = Rate;',
         'the uses were not renamed: ' .. vim.inspect(lines(buffer)))
end

local function run()
  local client_id = vim.lsp.start_client({
    name = 'vetrasc',
    cmd = { server },
    root_dir = vim.fn.fnamemodify(script, ':h'),
    handlers = {
      ['textDocument/publishDiagnostics'] = function(err, result, ctx, config)
        published[result.uri] = result.diagnostics
        vim.lsp.diagnostic.on_publish_diagnostics(err, result, ctx, config)
      end,
    },
    on_exit = function(code) exitCode = code end,
  })
  expect(client_id, 'the client did not start')
  local client = vim.lsp.get_client_by_id(client_id)
  diagnosticsAndHover(client, client_id)
  quickFixAndRename(client, client_id)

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
