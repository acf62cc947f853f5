;> words 3801 F90A D101 3005 3802 B800 F9C8 C1C8 4805 2000
; Labels forward and backward, case folded; .EQU values share the table.
       JMP START
start: LDI R1, 10
Loop:  SUBI R1, 1
       BREQ end
       JMP LOOP
END:   STOP
.EQU MAX = 200
       LDI R1, MAX
       ADDI R1, max
       .OPCODE $48, End
       CALL first_0
.EQU First_0 = 0
