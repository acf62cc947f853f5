-- Neovim's own language client on kyrlsp: run by neovim_test.sh as
--   nvim --headless --clean -c "luafile neovim_client.lua" with KYRLSP and KYR_SOURCE set.
-- Each failed check is written on standard error; the editor leaves with code 1 if any failed.
local failures = 0
local function check(ok, what)
  if not ok then
    failures = failures + 1
    io.stderr:write('FALLO: ' .. what .. '\n')
  end
end

local function finish()
  io.stderr:write(failures == 0 and 'neovim: todo bien\n' or ('neovim: ' .. failures .. ' fallos\n'))
  vim.cmd(failures == 0 and 'qall!' or 'cquit! 1')
end

vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('KYR_SOURCE')))
local buffer = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({
  name = 'kyrlsp',
  cmd = { os.getenv('KYRLSP') },
  root_dir = vim.fn.fnamemodify(os.getenv('KYR_SOURCE'), ':h'),
})
check(client ~= nil, 'start_client started kyrlsp')
vim.lsp.buf_attach_client(buffer, client)

-- kyrasm's words on the places they name, as the editor holds them (lines and columns from 0).
local arrived = vim.wait(10000, function() return #vim.diagnostic.get(buffer) >= 3 end, 20)
check(arrived, 'the diagnostics arrived')
local seen = {}
for _, d in ipairs(vim.diagnostic.get(buffer)) do
  table.insert(seen, string.format('%d %d:%d-%d:%d %s', d.severity, d.lnum, d.col, d.end_lnum,
                                   d.end_col, d.message))
end
table.sort(seen)
local expected = {
  '1 1:15-1:18 Line 2 token "300": integer is out of range.',
  '1 2:12-2:12 Line 4: syntax error.',
  '1 3:11-3:15 Line 4 token "NADA": undefined label.',
  '2 3:16-3:17 Line 4 token "%": unexpected character was ignored.',
}
check(vim.deep_equal(seen, expected),
      'diagnostics:\n  ' .. table.concat(seen, '\n  ') .. '\nexpected:\n  ' .. table.concat(expected, '\n  '))

local function ask(method, line, character)
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(buffer),
    position = { line = line, character = character },
  }
  local replies = vim.lsp.buf_request_sync(buffer, method, params, 10000) or {}
  local reply = replies[client] or {}
  check(reply.err == nil, method .. ' answered without error')
  return reply.result
end

local hover = ask('textDocument/hover', 0, 9)
local text = hover and hover.contents and hover.contents.value or ''
check(text:find('ADDI Ra, k', 1, true) ~= nil, 'hover names ADDI\'s form: ' .. text)
check(text:find('Ra ← Ra + k', 1, true) ~= nil, 'hover says what ADDI does')
check(text:find('Ciclos: 3', 1, true) ~= nil, 'hover gives ADDI\'s cycles')

local definition = ask('textDocument/definition', 4, 12)
local location = definition and (definition[1] or definition)
check(location and location.range and location.range.start.line == 0
      and location.range.start.character == 0, 'definition of bucle is on line 1: '
      .. vim.inspect(definition))

local completion = ask('textDocument/completion', 5, 0)
local items = completion and (completion.items or completion) or {}
local labels = {}
for _, item in ipairs(items) do labels[item.label] = true end
check(labels['ADDI'] and labels['R7'] and labels['BUCLE'], 'completion offers ADDI, R7 and BUCLE')

vim.lsp.stop_client(client)
finish()
