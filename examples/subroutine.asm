; Subrutinas y la pila.
; Se guardan dos números en memoria mediante un puntero (ST); después "sum" los suma, llamando
; a "fetch" para cada uno (LD). CALL guarda la dirección de vuelta en SP-1: mire cómo SP pasa
; de $00 a $FF y $FE y cómo aparecen las direcciones de vuelta en $FF y $FE; RET las recupera.
; "half" divide entre dos con una rotación a la derecha a través del acarreo puesto a cero.
; At STOP: R3=$1E R1=$0F SP=$00 $10=$0A $11=$14 $82=$1E $83=$0F
        LDI R5, $10         ; dirección de la tabla
        LDI R1, 10
        ST (R5), R1         ; [$10] = 10
        ADDI R5, 1
        LDI R1, 20
        ST (R5), R1         ; [$11] = 20
        CALL sum            ; R3 = [$10] + [$11]
        STS $82, R3
        MOV R1, R3
        CALL half           ; R1 = R3 / 2
        STS $83, R1
        STOP

sum:    LDI R5, $10
        CALL fetch          ; llamada anidada: R4 = [R5], R5 = R5 + 1
        MOV R3, R4
        CALL fetch
        ADD R3, R4
        RET

fetch:  LD R4, (R5)
        ADDI R5, 1
        RET

half:   CLC
        ROR R1
        RET
