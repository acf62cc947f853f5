; Never stops: what a pause has to stop.
loop:   ADDI R1, 1
        JMP loop
