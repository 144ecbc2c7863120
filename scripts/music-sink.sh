#!/usr/bin/env bash
# Runs a command (the program) with somewhere for its MIDI output to go.
#
#   scripts/music-sink.sh COMMAND [ARGUMENTS...]
#
# The program opens MIDI output port 0 with RtMidi (ALSA first, then JACK).
# This script arranges, before the command starts, that port 0 leads to a
# synthesizer, and stops what it started when the command ends:
#
# - ALSA sequencer present (a desktop): port 0 is the kernel's "Midi Through".
#   When nothing is subscribed to it, FluidSynth is started with the General
#   MIDI sound font (Debian packages fluidsynth, fluid-soundfont-gm) on
#   PulseAudio (or ALSA audio), and "Midi Through" is routed to it: the music
#   is heard.
# - No ALSA sequencer but a JACK server running: when the server has no MIDI
#   input yet, FluidSynth is started as a JACK client (JACK MIDI and audio).
# - No MIDI at all (a server, a container): a JACK server with the dummy
#   driver is started and FluidSynth (or jack_midi_dump) receives the music;
#   the program runs, but nothing is heard.
#
# Another synthesizer: set MUSIC_SINK=none and connect your synthesizer to
# port 0 yourself (for ALSA: `aconnect "Midi Through:0" "<your synth>"`; for
# JACK: make it the first JACK MIDI input). MUSIC_FONT chooses another
# SoundFont file for FluidSynth.
set -uo pipefail

if [[ $# -eq 0 ]]; then
    echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
    exit 2
fi

font="${MUSIC_FONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
work="$(mktemp -d -t tessaly-music.XXXXXX)"
started=()          # PIDs this script started, ended in reverse order
holds_input=false   # FluidSynth's shell reads a FIFO held open on fd 3

say() { echo "music: $*" >&2; }

cleanup() {
    if $holds_input; then
        exec 3>&-   # FluidSynth's shell sees the end of its input and quits
        holds_input=false
    fi
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null
        wait "${started[i]}" 2>/dev/null
    done
    started=()
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

have() { command -v "$1" >/dev/null 2>&1; }

# FluidSynth with its shell on a FIFO (it quits at the FIFO's end); $@ are its driver options.
start_fluidsynth() {
    if ! have fluidsynth || [[ ! -r "$font" ]]; then
        return 1
    fi
    mkfifo "$work/fluidsynth-input"
    fluidsynth "$@" "$font" <"$work/fluidsynth-input" >"$work/fluidsynth.log" 2>&1 &
    started+=($!)
    exec 3>"$work/fluidsynth-input"
    holds_input=true
}

# Waits up to five seconds for a line matching $1 in the output of the command $2...
wait_for() {
    local pattern="$1"; shift
    local i
    for ((i = 0; i < 50; i++)); do
        if "$@" 2>/dev/null | grep -q -- "$pattern"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

alsa_sink() {
    # A subscriber on "Midi Through" means something already listens to port 0.
    if aconnect -l 2>/dev/null | awk '/Midi Through/ {t = 1} t && /Connecting To/ {found = 1} /^client/ && !/Midi Through/ {t = 0} END {exit !found}'; then
        say "a synthesizer already listens to Midi Through"
        return 0
    fi
    local audio=pulseaudio
    have pactl && pactl info >/dev/null 2>&1 || audio=alsa
    if ! start_fluidsynth -a "$audio" -m alsa_seq -o midi.alsa_seq.id=Tessaly; then
        say "no FluidSynth or sound font (apt-get install fluidsynth fluid-soundfont-gm): port 0 plays into Midi Through, nothing will be heard"
        return 0
    fi
    if wait_for "FLUID Synth" aconnect -o && aconnect "Midi Through:0" "FLUID Synth (Tessaly):0" 2>/dev/null; then
        say "FluidSynth plays what reaches Midi Through"
    else
        say "FluidSynth did not appear; nothing will be heard (see $work/fluidsynth.log)"
    fi
}

# Whether a JACK client offers a MIDI input port (RtMidi's JACK port 0 is the first).
jack_has_midi_input() {
    jack_lsp -p -t 2>/dev/null | awk '
        /^[^ \t]/      { input = 0 }
        /properties:/  { input = /input/ }
        /midi/ && input { found = 1 }
        END            { exit !found }'
}

jack_sink() {
    if [[ "$(jack_wait -c 2>/dev/null)" != running ]]; then
        if ! have jackd; then
            say "no ALSA sequencer and no JACK (apt-get install jackd2): the program cannot open a MIDI port"
            return 0
        fi
        jackd --no-realtime -d dummy -r 48000 >"$work/jackd.log" 2>&1 &
        started+=($!)
        if ! jack_wait -w -t 10 >/dev/null 2>&1; then
            say "the JACK server did not start (see $work/jackd.log)"
            return 0
        fi
        say "no sound device here: a JACK server with the dummy driver takes the music, nothing will be heard"
    elif jack_has_midi_input; then
        say "the JACK server already has a MIDI input"
        return 0
    fi
    if start_fluidsynth -a jack -m jack -o midi.jack.id=fluid -o audio.jack.autoconnect=1; then
        wait_for "fluid:midi" jack_lsp || say "FluidSynth did not appear (see $work/fluidsynth.log)"
    elif have jack_midi_dump; then
        jack_midi_dump >/dev/null 2>&1 &
        started+=($!)
        wait_for "midi-monitor:input" jack_lsp
    fi
}

if [[ "${MUSIC_SINK:-auto}" != none ]]; then
    if [[ -e /dev/snd/seq ]]; then
        alsa_sink
    else
        jack_sink
    fi
fi

"$@"
status=$?
exit "$status"
