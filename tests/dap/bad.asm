; Does not assemble: no register R9, and no label "nowhere".
        LDI R9, 1
        JMP nowhere
