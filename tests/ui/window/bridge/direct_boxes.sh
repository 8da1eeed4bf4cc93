#!/bin/sh
# Fails when code outside the message-box layer shows a box by itself: a
# QMessageBox static, or exec() of a QMessageBox object it declared. The
# window bridge's automatic answers reach only boxes shown through the layer.
src="$1"
found=0
for f in $(grep -rlE 'QMessageBox' "$src" --include='*.cpp' --include='*.h' | grep -v '/ui/kit/message_box/'); do
  if grep -nE 'QMessageBox::(information|warning|critical|question|about)[[:space:]]*\(' "$f"; then
    echo "$f: a QMessageBox static; use ui::message_box" >&2
    found=1
  fi
  for name in $(grep -oE 'QMessageBox[[:space:]]*\*?[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*[({;=]' "$f" |
                sed -E 's/QMessageBox[[:space:]]*\*?[[:space:]]+([A-Za-z_][A-Za-z0-9_]*).*/\1/'); do
    if grep -nE "(^|[^A-Za-z0-9_:])$name(\.|->)exec[[:space:]]*\(" "$f"; then
      echo "$f: exec() of the message box '$name'; use ui::message_box::exec" >&2
      found=1
    fi
  done
done
exit $found
