;> exit 7
;> err Line 7: syntax error.
;> err fatal error: no binary code was generated
; A comment runs to the end of its line; the newline after it still counts.
RET ; trailing comment

RET RET ; line 7: the second RET cannot follow
