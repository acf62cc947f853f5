;> exit 4
;> err Line 18: syntax error.
;> err Line 18: syntax error.
;> err Line 20: syntax error.
;> err Line 20: syntax error.
;> err Line 21: syntax error.
;> err Line 22: syntax error.
;> err Line 23: syntax error.
;> err Line 24: syntax error.
;> err Line 25: syntax error.
;> err Line 27: syntax error.
;> err Line 28: syntax error.
;> err Line 28 token "1000": integer is out of range.
;> err fatal error: no binary code was generated
; Each bad line is reported once; parsing resumes on the next line. A line cut short is
; found at its newline, so its message names the following line.
ADD R1
RET 5
alone:
before: .EQU X = 1
ST R1, (R2)
LD R1, R2
STS R1, 5
.OPCODE R1, 5
CALL sub
.EQU A = 5
.EQU B = A
RET 12AB 1000
