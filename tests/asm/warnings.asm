;> words F905 2800 B800
;> err Line 6 token "%": unexpected character was ignored.
;> err Line 8 token "#": unexpected character was ignored.
;> err Line 8 token "@": unexpected character was ignored.
; Unknown characters are dropped with a warning; a double quote is skipped like a blank.
LDI R1, %5
"RET"
#STOP@
