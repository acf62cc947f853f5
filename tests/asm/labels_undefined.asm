;> exit 3
;> err Line 11: syntax error.
;> err Line 13 token "TWO": redefined label.
;> err Line 9 token "NOWHERE": undefined label.
;> err Line 10 token "NOWHERE": undefined label.
;> err Line 14 token "NOWHERE": undefined label.
;> err Line 15 token "REJECTED": undefined label.
;> err fatal error: no binary code was generated
JMP nowhere
two: CALL nowhere
rejected: ADD R1, 5
.EQU one = 1
two: RET
BREQ NOWHERE
JMP rejected
