# e2e scenario (sourced by run-scenario): no installation: empty list, disabled buttons, the designed layout.
reset_delphi
start_bokarin
wait_main
expect_state "entries 0"
expect_state "backup disabled"
expect_state "restore disabled"
expect_state "group 未检测到本机安装Delphi"
# The layout at 96 DPI, as designed: client area, then each control's left, top, size.
layout=$(drive layout)
for line in "client 489 323" "control 101 16 202 36 13" "control 102 50 199 415 18" \
    "control 103 16 265 449 29" "control 104 16 304 141 13" "control 105 19 8 446 177" \
    "control 106 21 23 442 160" "control 107 152 234 75 25" "control 108 248 234 75 25" \
    "maximize-box no" "sizing-border no"; do
    grep -qx "$line" <<<"$layout" || fail "layout has no line '$line':"$'\n'"$layout"
done
close_bokarin
