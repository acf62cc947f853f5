;> exit 7
;> err Line 4: syntax error.
;> err fatal error: no binary code was generated
ADD R1