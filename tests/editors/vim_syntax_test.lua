-- Headless Neovim test of editors/vim: the file type detection, and the syntax
-- groups at every position that the grammar samples annotate. The samples'
-- TextMate scopes map to the Vim groups below, so both grammars answer to one
-- set of cases. Paths come from the environment; the exit status is the result.

local groups = {
  ['comment.line.number-sign.vetrasc'] = 'vetrascComment',
  ['punctuation.definition.comment.vetrasc'] = 'vetrascComment',
  ['comment.block.ignored.vetrasc'] = 'vetrascIgnored',
  ['keyword.control.section.vetrasc'] = 'vetrascSection',
  ['constant.language.input.vetrasc'] = 'vetrascInput',
  ['constant.language.output.vetrasc'] = 'vetrascOutput',
  ['variable.language.vetrasc'] = 'vetrascBuiltin',
  ['variable.language.matrix.vetrasc'] = 'vetrascMatrix',
  ['invalid.illegal.matrix-index.vetrasc'] = 'vetrascMatrixIndexError',
  ['support.function.vetrasc'] = 'vetrascFunction',
  ['variable.other.vetrasc'] = 'vetrascName',
  ['variable.other.symbol.vetrasc'] = 'vetrascSymbol',
  ['variable.parameter.vetrasc'] = 'vetrascParam',
  ['variable.parameter.symbol.vetrasc'] = 'vetrascParamSymbol',
  ['constant.numeric.vetrasc'] = 'vetrascNumber',
  ['keyword.operator.arithmetic.vetrasc'] = 'vetrascOperator',
  ['keyword.operator.comparison.vetrasc'] = 'vetrascOperator',
  ['keyword.operator.assignment.vetrasc'] = 'vetrascOperator',
  ['punctuation.terminator.statement.vetrasc'] = 'vetrascDelimiter',
  ['punctuation.separator.comma.vetrasc'] = 'vetrascDelimiter',
  ['punctuation.section.parens.begin.vetrasc'] = 'vetrascDelimiter',
  ['punctuation.section.parens.end.vetrasc'] = 'vetrascDelimiter',
}

local failures = 0

local function fail(message)
  failures = failures + 1
  io.stderr:write(message, '\n')
end

local function env(name)
  local value = os.getenv(name)
  if not value then
    fail('missing environment variable ' .. name)
    vim.cmd('cquit 2')
  end
  return value
end

local vim_dir = env('VETRASC_VIM_DIR')
local samples = env('VETRASC_GRAMMAR_SAMPLES')
local scratch = env('VETRASC_SCRATCH_DIR')
local example = env('VETRASC_EXAMPLE_SCRIPT')

local function write_file(path, text)
  local file = assert(io.open(path, 'wb'))
  file:write(text)
  file:close()
end

local function filetype_of(path)
  vim.cmd('silent edit! ' .. vim.fn.fnameescape(path))
  local filetype = vim.bo.filetype
  vim.cmd('silent bwipeout!')
  return filetype
end

-- name, content, expected filetype
local detection_cases = {
  { 'any.vetrasc', 'Shopping list\n', 'vetrasc' },
  { 'comments.txt', '\n# Water.\n  \t# More.\n  userparams a;\n', 'vetrasc' },
  { 'first.txt', 'UserParams;Input UV;\n', 'vetrasc' },
  { 'notes.txt', 'Shopping list\nUserParams\n', 'text' },
  { 'longer.txt', 'UserParamsX;\n', 'text' },
  { 'late.txt', string.rep('#\n', 100) .. 'UserParams;\n', 'text' },
}

local function check_detection()
  local got = filetype_of(example)
  if got ~= 'vetrasc' then
    fail(example .. ': filetype ' .. got .. ', expected vetrasc')
  end
  for _, case in ipairs(detection_cases) do
    local path = scratch .. '/' .. case[1]
    write_file(path, case[2])
    got = filetype_of(path)
    if got ~= case[3] then
      fail(case[1] .. ': filetype ' .. got .. ', expected ' .. case[3])
    end
  end
end

-- Parses "^^^ scope scope - excluded" or "<~~-- scope": character columns
-- (zero-based, UTF-16 units) and the two scope lists.
local function parse_assertion(line)
  local lead, carets, rest = line:match('^#(%s*)(%^+)(.*)$')
  local first, count
  if carets then
    first, count = 1 + #lead, #carets
  else
    local tildes, dashes
    tildes, dashes, rest = line:match('^#%s*<(~*)(%-+)(.*)$')
    if not dashes then
      return nil
    end
    first, count = #tildes, #dashes
  end
  local required, excluded = rest:match('^(.-)%s+%-%s+(.*)$')
  local function scopes(text)
    return vim.split(vim.trim(text or ''), '%s+', { trimempty = true })
  end
  return first, count, scopes(required or rest), scopes(excluded)
end

local function expected_group(scopes)
  for i = #scopes, 1, -1 do
    if groups[scopes[i]] then
      return groups[scopes[i]]
    end
  end
end

local function group_at(lnum, line, column)
  local byte = vim.str_byteindex(line, column, true)
  return vim.fn.synIDattr(vim.fn.synID(lnum, byte + 1, 1), 'name')
end

local function check_assertion(where, lnum, line, assertion)
  local first, count, required, excluded = parse_assertion(assertion)
  if not first then
    return fail(where .. ': unreadable assertion')
  end
  local want = expected_group(required)
  if not want then
    return fail(where .. ': no Vim group for ' .. table.concat(required, ' '))
  end
  -- One message per assertion: the first column that is wrong.
  for column = first, first + count - 1 do
    local got = group_at(lnum, line, column)
    if got ~= want then
      return fail(string.format('%s: column %d is %s, expected %s', where, column, got, want))
    end
    for _, scope in ipairs(excluded) do
      if groups[scope] ~= want and got == groups[scope] then
        return fail(string.format('%s: column %d is %s, excluded', where, column, got))
      end
    end
  end
end

local function check_sample(path)
  vim.cmd('silent edit! ' .. vim.fn.fnameescape(path))
  if vim.bo.syntax ~= 'vetrasc' then
    fail(path .. ': syntax ' .. vim.bo.syntax .. ', expected vetrasc')
  end
  local source_lnum, source_line
  for lnum, line in ipairs(vim.api.nvim_buf_get_lines(0, 0, -1, false)) do
    if line:match('^#%s*%^') or line:match('^#%s*<~*%-') then
      check_assertion(path .. ':' .. lnum, source_lnum, source_line, line)
    else
      source_lnum, source_line = lnum, line
    end
  end
  vim.cmd('silent bwipeout!')
end

local function run()
  vim.opt.runtimepath:prepend(vim_dir)
  vim.cmd('filetype on')
  vim.cmd('syntax on')
  check_detection()
  local paths = vim.fn.glob(samples .. '/*.vetrasc', false, true)
  if #paths == 0 then
    fail('no samples in ' .. samples)
  end
  for _, path in ipairs(paths) do
    check_sample(path)
  end
end

-- An error must end the run: a headless Neovim would otherwise wait for input.
local ok, message = pcall(run)
if not ok then
  fail(message)
end
if failures > 0 then
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
