; blink.asm - blinks an LED on P1.0 of an AT89C2051, about once a second at 12 MHz.
;
; Wiring: LED and a 330 ohm resistor in series from VCC to pin 12 (P1.0); the pin sinks the
; current when it is low. P1.0 and P1.1 of the AT89C2051 have no internal pull-up, so the pin
; can only pull the LED on, never drive it high - which is all the LED needs.
;
; Hand-assembled. Each listing line: address, the instruction's bytes, the source. The bytes are
; what blink.bin holds and what blink.hex describes; the test suite checks all three agree.
;
; Opcodes used (8051 instruction set):
;   CPL bit        B2 bb      complement a bit; P1.0 has bit address 90h
;   MOV Rn,#data   78+n dd    R5 = 7D, R6 = 7E, R7 = 7F
;   DJNZ Rn,rel    D8+n rr    R5 = DD, R6 = DE, R7 = DF; rr = target - address of next instruction
;   SJMP rel       80 rr
;
; Timing at 12 MHz (1 us per machine cycle; CPL and MOV take 1 cycle, DJNZ and SJMP 2):
;   inner loop   250 x 2                       =    500 cycles
;   middle loop  200 x (1 + 500 + 2)           = 100600 cycles
;   outer loop   5 x (1 + 100600 + 2)          = 503015 cycles
;   one pass     1 + 1 + 503015 + 2            = 503019 cycles, about 0.5 s per LED change
;
; addr  bytes         source
0000  B2 90         LOOP:   CPL   P1.0          ; LED changes state
0002  7D 05                 MOV   R5,#5         ; 5 x 100 ms
0004  7E C8         OUTER:  MOV   R6,#200       ; 200 x 0.5 ms
0006  7F FA         MIDDLE: MOV   R7,#250       ; 250 x 2 us
0008  DF FE         INNER:  DJNZ  R7,INNER      ; 0008 - 000A = -2  -> FE
000A  DE FA                 DJNZ  R6,MIDDLE     ; 0006 - 000C = -6  -> FA
000C  DD F6                 DJNZ  R5,OUTER      ; 0004 - 000E = -10 -> F6
000E  80 F0                 SJMP  LOOP          ; 0000 - 0010 = -16 -> F0
