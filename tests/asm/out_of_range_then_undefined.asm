;> exit 3
;> err Line 5 token "300": integer is out of range.
;> err Line 8 token "MISSING": undefined label.
;> err fatal error: no binary code was generated
LDI R1, 300
RET
RET
JMP missing
