; Contador en el display.
; R1 cuenta de 0 a 9 y cada valor se escribe en el display, en $82. Ejecútelo instrucción a
; instrucción y mire cómo cambia DISP en la memoria de datos (y en el panel de kyrsim); CPI
; pone los flags que mira BRLT, hasta que R1 llega a 10.
; At STOP: R1=$0A $82=$09
        LDI R1, 0
loop:   STS $82, R1         ; muestra la cuenta
        ADDI R1, 1
        CPI R1, 10          ; N xor V vale 1 mientras R1 < 10
        BRLT loop
        STOP
