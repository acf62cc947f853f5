; De los interruptores al display.
; Los interruptores ($80) se copian en $82 y, doblados rotando a través del acarreo, en $83,
; hasta que se pulsa un botón ($81). En el panel de kyrsim escriba "sw 21" y después "btn 1";
; mire cómo MDR trae de la memoria de datos el valor de los interruptores.
; Inputs: SW=$15 BTN=$01
; At STOP: R1=$15 R2=$2A $82=$15 $83=$2A
loop:   LDS R1, $80         ; lee los interruptores
        STS $82, R1
        MOV R2, R1
        CLC                 ; entra un 0 al rotar
        ROL R2              ; R2 = 2 x R1
        STS $83, R2
        LDS R3, $81         ; lee los botones
        CPI R3, 0
        BREQ loop           ; aún ningún botón: otra vez
        STOP
