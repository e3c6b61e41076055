" Vetrasc scripts: files ending in .vetrasc, and .txt files whose first line
" that is neither blank nor a comment begins with UserParams, as every script
" does. Plain text claims .txt before this runs, so a match overrides it.
autocmd BufNewFile,BufRead *.vetrasc setfiletype vetrasc
autocmd BufNewFile,BufRead *.txt call s:DetectVetrasc()

function! s:DetectVetrasc() abort
  " Scripts open with a short comment at most; a longer look is not worth it.
  for lnum in range(1, min([line('$'), 100]))
    let text = getline(lnum)
    if text =~# '^[\t\x0b\x0c\r ]*\%(#.*\)\=$'
      continue
    endif
    if text =~# '^[\t\x0b\x0c\r ]*[Uu][Ss][Ee][Rr][Pp][Aa][Rr][Aa][Mm][Ss]\%([A-Za-z0-9]\)\@!'
      set filetype=vetrasc
    endif
    return
  endfor
endfunction
