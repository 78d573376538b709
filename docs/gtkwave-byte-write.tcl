# A GTKWave view of one byte write, for a dump made by cipovar-wave from a port trace:
#   gtkwave -S docs/gtkwave-byte-write.tcl t.vcd
# It shows the lines a write moves (the data byte on the port and latched onto P1, the mode
# pins, XTAL1, VCC, the programming strobe P3.2, RST/VPP and RDY/BSY) and zooms to the first
# byte's programming pulse: P3.2 low while RST/VPP is at 12 V, shorter than a millisecond
# (an erase pulse, which may come first, lasts 10 ms). The marker stands on its falling edge.
gtkwave::addSignalsFromList [list port.STROBE port.D0 port.D7 board.P1_0 board.P1_1 \
  board.P1_2 board.P1_3 board.P1_4 board.P1_5 board.P1_6 board.P1_7 board.P3_3 board.P3_4 \
  board.P3_5 board.P3_7 board.LATCH_OFF board.XTAL1 board.VCC board.P3_2_PROG board.RST_5V \
  board.RST_12V board.P3_1_RDY_BSY]

# The dump's time unit is 100 ns (cipovar-wave's timescale); GTKWave counts in nanoseconds.
set unitNs 100
set dump [open [gtkwave::getDumpFileName]]
set scope ""
set prog ""
set vpp ""
set time 0
set at12V 0
set fell -1
set pulse -1
while {$pulse < 0 && [gets $dump line] >= 0} {
  set words [split $line " "]
  if {[string match {$scope *} $line]} {
    set scope [lindex $words 2]
  } elseif {[string match {$var *} $line] && $scope eq "board"} {
    if {[lindex $words 4] eq "P3_2_PROG"} { set prog [lindex $words 3] }
    if {[lindex $words 4] eq "RST_12V"} { set vpp [lindex $words 3] }
  } elseif {[string index $line 0] eq "#"} {
    set time [string range $line 1 end]
  } elseif {$prog ne "" && [string length $line] > 1} {
    set value [string index $line 0]
    set id [string range $line 1 end]
    if {$id eq $vpp} { set at12V [expr {$value eq "1"}] }
    if {$id eq $prog && $value eq "0" && $at12V} { set fell $time }
    if {$id eq $prog && $value eq "1" && $fell >= 0} {
      if {($time - $fell) * $unitNs < 1000000} { set pulse $fell }
      set fell -1
    }
  }
}
close $dump
if {$pulse >= 0} {
  set ns [expr {$pulse * $unitNs}]
  gtkwave::setZoomRangeTimes [expr {$ns - 150000}] [expr {$ns + 450000}]
  gtkwave::setMarker $ns
}
