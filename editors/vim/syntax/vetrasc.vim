" Vim syntax file
" Language: Vetrasc texture-coordinate scripts
"
" Tokens follow the compiler's lexer: a word is an ASCII letter then ASCII
" letters and digits, a number a digit then digits and dots, any other
" character a token of its own. Names ignore the case of A-Z only, so the
" letters are spelled as classes: Vim's ignorecase would also fold characters
" such as U+017F into ASCII letters. When several items match at one column
" the one defined last wins, so the general word comes first.

if exists('b:current_syntax')
  finish
endif

let s:cpo_save = &cpo
set cpo&vim

syntax case match
syntax sync fromstart

" Inside the parameter list (below); defined first so that keywords, numbers
" and punctuation there keep their own colours.
syntax match vetrascParamSymbol /[^\t\n\x0b\x0c\r A-Za-z0-9]/ contained
syntax match vetrascParam /[A-Za-z][A-Za-z0-9]*/ contained

" Any character that is no whitespace, letter or digit is a token of its own.
syntax match vetrascSymbol /[^\t\n\x0b\x0c\r A-Za-z0-9]/
syntax match vetrascOperator "[-+*/%<>=]"
syntax match vetrascDelimiter /[;,()]/
syntax match vetrascNumber /[0-9][0-9.]*/
syntax match vetrascName /[A-Za-z][A-Za-z0-9]*/

syntax match vetrascBuiltin /\v%([Tt][Ii][Mm][Ee]|[Ee][Ll][Aa][Pp][Ss][Ee][Dd]|[Ll][Ee][Vv][Ee][Ll][Oo][Ff][Ff][Ss][Ee][Tt][XxYyZz])[A-Za-z0-9]@!/
syntax match vetrascFunction /\v%([Ss][Ii][Nn]|[Cc][Oo][Ss]|[Tt][Aa][Nn]|[Ss][Qq][Rr]%([Ss][Ii][Nn]|[Cc][Oo][Ss])|[Dd][Ee][Gg][Tt][Oo][Rr][Aa][Dd])[A-Za-z0-9]@!/
" Every word that begins with Mat names a matrix register; the digits after
" Mat give row and column, the rest is ignored. Indices of ten or more digits
" wrap around in the compiler and are not judged here.
syntax match vetrascMatrix /\v[Mm][Aa][Tt][A-Za-z0-9]*/
syntax match vetrascMatrixIndexError /\v[Mm][Aa][Tt]0*[1-9][0-9]{,8}[0-9]@![A-Za-z0-9]*/
syntax match vetrascMatrix /\v[Mm][Aa][Tt]0*%([1-3]?[0-3])?[0-9]@![A-Za-z0-9]*/

syntax match vetrascInput /\v%([CcWw][Ss]%([Nn][Oo][Rr][Mm][Aa][Ll]|[Pp][Oo][Ss]|[Rr][Ee][Ff][Ll][Ee][Cc][Tt][Ii][Oo][Nn])|[Uu][Vv])[A-Za-z0-9]@!/
syntax match vetrascOutput /\v[Tt][Ee][Xx][Cc][Oo][Oo][Rr][Dd]%(2|3|[34][Pp][Rr][Oo][Jj])[A-Za-z0-9]@!/
syntax match vetrascSection /\v%([Uu][Ss][Ee][Rr][Pp][Aa][Rr][Aa][Mm][Ss]|[Ii][Nn][Pp][Uu][Tt]|[Oo][Uu][Tt][Pp][Uu][Tt]|[Bb][Ee][Gg][Ii][Nn][Ss][Cc][Rr][Ii][Pp][Tt]|[Ee][Nn][Dd][Ss][Cc][Rr][Ii][Pp][Tt])[A-Za-z0-9]@!/

" The parameter list: every name and lone character up to the semicolon
" declares a parameter.
syntax region vetrascParams matchgroup=vetrascSection
      \ start=/\v[Uu][Ss][Ee][Rr][Pp][Aa][Rr][Aa][Mm][Ss][A-Za-z0-9]@!/
      \ matchgroup=vetrascDelimiter end=/;/
      \ contains=vetrascParamSymbol,vetrascOperator,vetrascDelimiter,vetrascNumber,vetrascParam,vetrascInput,vetrascOutput,vetrascSection,vetrascComment

" The compiler reads nothing after EndScript.
syntax region vetrascIgnored matchgroup=vetrascSection
      \ start=/\v[Ee][Nn][Dd][Ss][Cc][Rr][Ii][Pp][Tt][A-Za-z0-9]@!/ end=/\%$/

syntax match vetrascComment /#.*/

highlight default link vetrascComment Comment
highlight default link vetrascIgnored Comment
highlight default link vetrascSection Keyword
highlight default link vetrascInput Constant
highlight default link vetrascOutput Constant
highlight default link vetrascBuiltin Special
highlight default link vetrascMatrix Special
highlight default link vetrascMatrixIndexError Error
highlight default link vetrascFunction Function
highlight default link vetrascParam Identifier
highlight default link vetrascParamSymbol Identifier
highlight default link vetrascNumber Number
highlight default link vetrascOperator Operator
highlight default link vetrascDelimiter Delimiter

let b:current_syntax = 'vetrasc'

let &cpo = s:cpo_save
unlet s:cpo_save
