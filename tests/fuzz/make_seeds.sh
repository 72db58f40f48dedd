#!/usr/bin/env bash
# Writes the hand-made seeds of the fuzz targets below (each one described where it is made),
# so that what they hold can be read here rather than in their bytes.
#
#   tests/fuzz/make_seeds.sh [SEEDS_DIR]     (default: tests/fuzz/seeds)
#
# A seed is written from parts, in order:
#   b HEX...      the bytes as written ("F0 47 5E")
#   r HEX...      one reply of the fake unit, its length byte first
#   s             a reply the unit does not give (length 0: the request goes unanswered)
#   t HEX...      a transfer's answer: its status byte, then the bytes that came
#   f FILE        a file's bytes, its length first in two bytes, high first (FILE below seeds)
#   c FILE        a file's bytes as they are (FILE below seeds)
#   l TEXT        a line of text
# tests/scripts/fuzz_seeds_test.sh checks that the seeds in the tree are what this writes.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
out=${1:-$root/seeds}
seeds=$root/seeds

bytes() { for h in "$@"; do printf "\\x$h"; done; }
text() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' '; }
# seed TARGET/NAME PART... (parts as above, each a separate argument: "b 05" "r F0 47 F7")
seed() {
  local name=$1
  shift
  mkdir -p "$(dirname "$out/$name")"
  local part kind rest
  local -a words
  {
    for part in "$@"; do
      read -r kind rest <<< "$part"
      read -ra words <<< "$rest"
      case $kind in
        b) bytes "${words[@]}" ;;
        r | t) printf "\\x$(printf %02x ${#words[@]})"; bytes "${words[@]}" ;;
        s) printf '\x00' ;;
        f)
          local n
          n=$(stat -c %s "$seeds/$rest")
          printf "\\x$(printf %02x $((n >> 8)))\\x$(printf %02x $((n & 255)))"
          cat "$seeds/$rest"
          ;;
        c) cat "$seeds/$rest" ;;
        l) printf '%s\n' "$rest" ;;
        *) echo "make_seeds: unknown part '$part'" >&2; exit 1 ;;
      esac
    done
  } > "$out/$name"
}

# Older-protocol reply frames (both families speak it for disks, the older for everything): F0 47
# 5E, 20 (device 0), index 00 00, status, section, op, data, F7. Numbers are 14 bits in two
# bytes: high first on the older family, low first on the newer.
older() { echo "F0 47 5E 20 00 00 $(text "$1") $2 $3 ${4:-} F7"; }

# ---- k34files: an earlier-editor program file that becomes a program and gives it its values.
# Scenario 05: the ".qxp" kind with the memory's programs folder. The file is the reader's own
# good seed ("Brass.qxp" to the target). The unit does not know a program of that name (no
# answer to the select by name), makes the new one ('D'), then lists one program (count 1) whose
# name, after a select it does not answer, is "Brass"; the new program node reads its name the
# same way, so the program is found and takes the file's values.
seed k34files/vota_program \
  "b 05" "f k34votafile/good" \
  "s" \
  "r $(older D 0A 00)" \
  "r $(older R 0A 10 "00 01")" \
  "s" "r $(older R 0A 13 "$(text Brass) 00")" \
  "s" "r $(older R 0A 13 "$(text Brass) 00")"

# k34files: the same file loaded onto a folder of one of the unit's disks (scenario 09), which
# takes it as it is; nothing answers.
seed k34files/qxp_onto_disk "b 09" "f k34votafile/good"

# ---- w26files: files loaded through the unit's memory (scenario 50: a sample, into the memory
# node), its programs folder (A0: a program) and a disk folder (F0: a MIDI file); the memory
# is read first but nothing answers, and the transfer of the file comes whole ('D').
for s in "50 sample_to_memory" "A0 program_to_programs_folder" "F0 midi_to_disk_folder"; do
  set -- $s
  seed "w26files/$2" "b $1" "f wavcheck/mono16.wav" "t 44"
done

# ---- k34transfers and w26transfers: each kind of item saved to the computer. The scenario's
# low three bits pick the kind (program, multi, sample, MIDI file, then the older family's scene
# and set list, and last the unit's settings); the transfer comes whole ('D') with a few bytes,
# or breaks ('E') after them: then no file may be left.
for kind in 0 1 2 3 4 5 6; do
  seed "k34transfers/whole_$kind" "b 0$kind" "t 44 52 49 46 46"
  seed "k34transfers/broken_$kind" "b 0$kind" "t 45 52 49 46 46"
done
for kind in 0 1 2 3 4; do
  seed "w26transfers/whole_$kind" "b 0$kind" "t 44 52 49 46 46"
  seed "w26transfers/broken_$kind" "b 0$kind" "t 45 52 49 46 46"
done
# A sample that comes whole without a byte: no file either.
seed w26transfers/empty_sample "b 02" "t 44"

# ---- w26themes and k34themes: the theme packs of the pack reader's own seeds.
for pack in plain zlib zstd; do
  seed "w26themes/$pack" "c theme_pack/$pack.rcc"
  seed "k34themes/$pack" "c theme_pack/$pack.rcc"
done

# ---- k34editors: an effects preset file (the preset reader's seed of the first channel) loaded
# into the second strip: record 04 (a preset), strip 01, then the file to the end.
seed k34editors/load_preset "b 04 01 00 00" "c k34nfx/fx1"

# ---- profile: a device's section with its choices as hand-edited values (a number too large
# for a byte, a negative one, text) and placements of the windows off every screen.
seed profile/device_choices \
  "l [Fuzz%20Unit]" \
  "l Show%20midi%20folder=300" \
  "l Show%20scene%20folder=-1" \
  "l Program%20editors%20activate%20items=yes" \
  "l [velmo]" \
  "l mainfrm=swp 00000001-0000001-0000001-0000001-99999999-99999999-00000010-00000010" \
  "l edlistWP=swp 00000001-0000001-0000001-0000001-00000000000000000000000000000000"

# ---- w26diskreply: a disk with one folder and one file, which is then saved to the computer
# and loaded into memory. Each reply is a frame of the newer family's disk section (10), its op
# in the last header byte: 04 one drive; 05 the drive's entry ("HD"); 02, 03 and 13 the drive
# selected, tested and its top folder opened; 10 and 12 two folders ("A" and ".."); 20 and 22
# one file ("f.wav", 5 bytes); folder "A" opened and found empty; a broken frame; then the top
# folder listed again, tested and opened, where the file's transfers find it; last the drive
# selected, tested and opened once more for the loads.
disk() { echo "b F0 47 5E 20 00 00 $(text "$1") 10 $2 ${3:-} F7"; }
seed w26diskreply/file_to_pc_and_memory \
  "$(disk R 04 01)" "$(disk R 05 "01 00 01 01 00 01 $(text HD) 00")" \
  "$(disk D 02)" "$(disk D 03)" "$(disk D 13)" \
  "$(disk R 10 "02 00")" "$(disk R 12 "$(text A) 00 2E 2E 00")" \
  "$(disk R 20 "01 00")" "$(disk R 22 "$(text f.wav) 00 05 00 00 00")" \
  "$(disk D 13)" "$(disk R 10 "00 00")" \
  "b F0 47 5E 20 03 F7" \
  "$(disk D 13)" "$(disk R 10 "02 00")" "$(disk R 12 "$(text A) 00 2E 2E 00")" \
  "$(disk R 20 "01 00")" "$(disk R 22 "$(text f.wav) 00 05 00 00 00")" \
  "$(disk D 03)" "$(disk D 13)" \
  "$(disk D 02)" "$(disk D 03)" "$(disk D 13)"

# ---- usbread: a unit's read pipe. The packet size (low first), then reads ([op][size low][size
# high]), each new transfer answered by [code][count low][count high][bytes]; op FF drops the
# surplus. Packet 64: a read of 10 that a whole packet answers, a read without a buffer and one of
# nothing while its surplus waits, the surplus read, a time-out that brought 5 bytes into a read
# of 3, their surplus, a stall, a read of time-out 0 whose surplus is dropped, then a read of a
# whole packet that the unit, unplugged, answers with 2 bytes.
seed usbread/surplus "b 40 00" \
  "b 00 0A 00" "b 00 40 00 $(printf '%02X ' {0..63})" "b 0E 08 00" "b 00 00 00" "b 00 64 00" \
  "b 00 03 00" "b 03 05 00 A0 A1 A2 A3 A4" "b 00 10 00" "b 00 10 00" "b 05 00 00" \
  "b 01 01 00" "b 00 20 00 $(printf '%02X ' {32..63})" "b FF" "b 00 40 00" "b 04 02 00 55 AA"
# Packet 512: a read of 600 answered with a count of 999 taken as it stands (more than asked, less
# than the 1024 of whole packets asked for), a read of the rest, and a read of a whole packet
# answered with a count of -1 and a negative code.
seed usbread/counts "b 00 02" "b 00 58 02" "b 80 E7 03" "b 00 00 04" "b 00 00 02" "b 87 FF FF"
