;> exit 8
;> err Line 7 token "TWICE": redefined label.
;> err Line 8 token "TWICE": redefined label.
;> err Line 10 token "ONCE": redefined label.
;> err fatal error: no binary code was generated
twice: RET
twice: RET
.EQU Twice = 9
.EQU ONCE = 1
once: JMP twice
