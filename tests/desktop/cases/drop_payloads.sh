# What other programs really put on a drag, dropped on the browser tree and on an editor's drop
# zone: a list of nothing but addresses of other computers, or a path as text alone, is refused
# while it is dragged (the source hears "no drop" and no box comes); a list with a comment, CRLF
# line ends, a "localhost" host and percent-encoded names loads those very files, and the
# address beside them is named in one box with the reason. (Names that are not UTF-8 are read
# in-process: this simulator would list such a name inside its 7-bit messages.)
start_sim k34
start_velmo
UNIT="K34 Simulator"

file_url() {  # file_url PATH [HOST]: a "file" URL with every byte but the plain ones percent-encoded
  local LC_ALL=C path=$1 out="file://${2:-}" i c
  for ((i = 0; i < ${#path}; i++)); do
    c=${path:i:1}
    case "$c" in
      [A-Za-z0-9/._~-]) out+=$c ;;
      *) out+=$(printf '%%%02X' "'$c") ;;
    esac
  done
  echo "$out"
}

make_wav "$WORK/Snap Two.wav" 2205
make_wav "$WORK/Clap Two.wav" 2205

printf 'http://example.invalid/Web.wav\r\nsmb://server/share/Kick.wav\r\ntrash:///Kick.wav\r\n' >"$WORK/remote.uris"
printf '%s' "$WORK/Snap Two.wav" >"$WORK/path.txt"
printf '# dragged from a file manager\r\n%s\r\nhttp://example.invalid/Web.wav\r\n' \
  "$(file_url "$WORK/Snap Two.wav" localhost)" >"$WORK/mixed.uris"
printf '%s\r\n' "$(file_url "$WORK/Clap Two.wav" localhost)" >"$WORK/clap.uris"

# The unit's memory, opened in the tree; its folders follow it one level further in.
open_memory_in_tree "$UNIT"
label_x=$((mx + 56 + 20 * 3))
programs_y=$((memory_y + 2 * 18))
samples_y=$((memory_y + 3 * 18))

# Addresses of other computers only: refused while dragged, and nothing else happens.
start_drag_source text/uri-list "$WORK/remote.uris"
read -r sx sy < <(source_centre)
drag "$sx" "$sy" "$label_x" "$samples_y"
[ "$(drag_result 1)" = none ] || fail "a list of remote addresses was taken by the samples folder ($(drag_result 1))"
box=$(wait_box 2) && fail "a refused drag brought a box"

# A path as text alone is no file list.
start_drag_source text/plain "$WORK/path.txt"
read -r sx sy < <(source_centre)
drag "$sx" "$sy" "$label_x" "$samples_y"
[ "$(drag_result 2)" = none ] || fail "a path as text was taken by the samples folder ($(drag_result 2))"
box=$(wait_box 2) && fail "a refused drag brought a box"

# A file manager's list: the file loads, the address beside it is named in one box.
start_drag_source text/uri-list "$WORK/mixed.uris"
read -r sx sy < <(source_centre)
drag "$sx" "$sy" "$label_x" "$samples_y"
[ "$(drag_result 3)" = copy ] || fail "the list with a local file was refused ($(drag_result 3))"
box=$(wait_box 15) || fail "no box named the address that is not a file of this computer"
screenshot remote-address-box
answer_box "$box" Return
box=$(wait_box 2) && { screenshot second-box; fail "a second box came after the drop"; }

# One file onto the zone page of a program editor.
click "$label_x" "$programs_y"
sleep 1
open_program_editor_here Bass
read -r ex ey _ < <(geometry "$EDITOR")
start_drag_source text/uri-list "$WORK/clap.uris"
read -r sx sy < <(source_centre)
drag "$sx" "$sy" $((ex + 97)) $((ey + 430))
[ "$(drag_result 4)" = copy ] || fail "the program editor refused a sample file of this computer ($(drag_result 4))"
sleep 3
box=$(wait_box 2) && { screenshot editor-box; fail "the drop on the program editor brought a box"; }
close_window "$EDITOR"

# The unit holds both samples: its samples folder lists them.
click "$label_x" "$samples_y"
sleep 1
for name in "Snap Two" "Clap Two"; do
  wait_in_list "$name" || fail "the unit's samples do not list \"$name\" after its drop"
done
screenshot samples-after
