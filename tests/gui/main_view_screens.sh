# Screenshots of the main view with the sample disks, and the colours at the
# places the layout fixes on a 1270 × 890 window at scale 1: the selected row
# and card, the blue outline of the selected block, and the disabled and
# enabled looks of the pending buttons.
. "$(dirname "$0")/common.sh"

shot() {
  name=$1
  shift
  run_screenshot "$work/$name.png" --demo "$@"
  expect_size "$work/$name.png" 1270 890
}

# A disk is selected: its row and its card are filled, the queue is empty.
shot demo
expect_rgb "$work/demo.png" 5 60 0 112 193          # header
expect_rgb "$work/demo.png" 700 20 25 126 199       # right header quadrilateral
expect_rgb "$work/demo.png" 20 135 255 255 255      # active tab
expect_rgb "$work/demo.png" 600 880 240 240 240     # status bar
expect_rgb "$work/demo.png" 900 205 204 232 255     # selected disk row
expect_rgb "$work/demo.png" 338 740 74 168 232      # selected card outline
expect_rgb "$work/demo.png" 345 716 204 232 255     # card fill of the disk selected alone
expect_rgb "$work/demo.png" 55 840 230 230 230      # "Aplicar" disabled: fill
expect_rgb "$work/demo.png" 50 847 196 196 196      # "Aplicar" disabled: outline
expect_rgb "$work/demo.png" 192 840 230 230 230     # "Desfazer" disabled: fill

# A partition is selected: its row and block, not its disk's row or card fill.
shot partition --view partition
expect_rgb "$work/partition.png" 900 283 204 232 255  # selected partition row
expect_rgb "$work/partition.png" 900 205 255 255 255  # its disk row is not highlighted
expect_rgb "$work/partition.png" 338 740 74 168 232   # the card keeps its blue outline
expect_rgb "$work/partition.png" 345 716 255 255 255  # but not its fill
expect_rgb "$work/partition.png" 700 713 74 168 232   # selected block outline

# Operations are queued: the pending buttons are enabled.
shot pending --view pending
expect_rgb "$work/pending.png" 55 840 242 242 242     # "Aplicar" enabled: fill
expect_rgb "$work/pending.png" 50 847 173 173 173     # "Aplicar" enabled: outline

# Another tab is active: the partition tab turns blue.
shot manual --view manual
expect_rgb "$work/manual.png" 20 135 36 134 204

echo "main view: all pixel checks passed"
