#!/usr/bin/env python3
"""Writes the game's sounds and the two banks that name them into sound/ (or the folder
given): short synthesised clicks, pops, chimes and bells, a rain shower, and seamless
loops of music, crickets and rumble. Only the standard library: math, random, struct,
wave. Every sound is 16-bit mono at 22050 Hz, and the same run writes the same bytes.

    python3 scripts/make_sounds.py [folder]
"""
import json
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


def seconds(count):
    return int(round(count * RATE))


def silence(duration):
    return [0.0] * seconds(duration)


def mix_into(buffer, samples, start=0, gain=1.0, wrap=False):
    """Adds samples at start; with wrap, what runs past the end comes in at the start,
    which makes loops seamless."""
    length = len(buffer)
    for i, value in enumerate(samples):
        at = start + i
        if at >= length:
            if not wrap:
                break
            at %= length
        buffer[at] += value * gain


def normalise(samples, peak):
    top = max((abs(s) for s in samples), default=0.0)
    if top == 0.0:
        return samples
    return [s * peak / top for s in samples]


def fade(samples, fade_in, fade_out):
    n_in, n_out, n = seconds(fade_in), seconds(fade_out), len(samples)
    out = list(samples)
    for i in range(min(n_in, n)):
        out[i] *= i / n_in
    for i in range(min(n_out, n)):
        out[n - 1 - i] *= i / n_out
    return out


def lowpass(samples, amount):
    """One-pole low-pass; amount from 0 (closed) to 1 (open)."""
    out, state = [], 0.0
    for s in samples:
        state += amount * (s - state)
        out.append(state)
    return out


def noise(duration, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(seconds(duration))]


def tone(freq, duration, decay, partials=((1.0, 1.0),), attack=0.004, phase=0.0):
    """A struck tone: partials as (frequency ratio, amplitude), decaying exponentially."""
    n, n_attack = seconds(duration), max(1, seconds(attack))
    out = []
    for i in range(n):
        t = i / RATE
        envelope = math.exp(-t / decay) * min(1.0, i / n_attack)
        value = sum(a * math.sin(TAU * freq * r * t + phase) for r, a in partials)
        out.append(value * envelope)
    return out


BELL = ((1.0, 1.0), (2.76, 0.45), (5.40, 0.22), (8.93, 0.08))
PLUCK = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.15))
PAD = ((1.0, 1.0), (2.0, 0.2), (0.5, 0.3))


def sweep(f0, f1, duration, decay):
    n, out, phase = seconds(duration), [], 0.0
    for i in range(n):
        t = i / RATE
        f = f0 * (f1 / f0) ** (i / n)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t / decay))
    return out


def note(name):
    steps = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    letter, octave = name[0], int(name[-1])
    semitone = steps[letter] + (1 if '#' in name else 0) + 12 * (octave - 4)
    return 440.0 * 2.0 ** (semitone / 12.0)


# ---- one-shots ----

def click(rng):
    burst = [s * math.exp(-i / seconds(0.004)) for i, s in enumerate(noise(0.03, rng))]
    body = tone(1800.0, 0.03, 0.006)
    return normalise([a * 0.5 + b for a, b in zip(burst, body)], 0.6)


def tick(rng):
    return normalise(tone(3200.0, 0.025, 0.004), 0.35)


def pop(rng):
    return normalise(sweep(700.0, 180.0, 0.12, 0.04), 0.7)


def chime(freq):
    return lambda rng: normalise(tone(freq, 1.2, 0.35, BELL), 0.6)


def sparkle(rng):
    out = silence(0.9)
    for k, name in enumerate(['E6', 'G6', 'B6', 'E7']):
        mix_into(out, tone(note(name), 0.5, 0.12, BELL), seconds(0.07 * k), 0.6)
    return normalise(out, 0.5)


def cast(rng):
    rise = sweep(300.0, 1300.0, 0.6, 0.5)
    shimmer = [s * 0.25 * (0.5 + 0.5 * math.sin(TAU * 18.0 * i / RATE)) for i, s in enumerate(lowpass(noise(0.6, rng), 0.3))]
    return normalise(fade([a + b for a, b in zip(rise, shimmer)], 0.05, 0.2), 0.6)


def whoosh(rng):
    raw = noise(0.8, rng)
    out, state, n = [], 0.0, len(raw)
    for i, s in enumerate(raw):
        x = i / n
        amount = 0.02 + 0.25 * math.sin(math.pi * x)
        state += amount * (s - state)
        out.append(state * math.sin(math.pi * x) ** 2)
    return normalise(out, 0.5)


def rain_shower(rng):
    duration = 3.5
    out = [s * 0.5 for s in lowpass(noise(duration, rng), 0.35)]
    for _ in range(140):
        start = rng.randrange(0, seconds(duration - 0.05))
        drop = tone(rng.uniform(1800.0, 4200.0), 0.03, 0.006)
        mix_into(out, drop, start, rng.uniform(0.2, 0.6))
    return normalise(fade(out, 0.6, 1.0), 0.55)


def thud(rng):
    low = tone(55.0, 0.6, 0.15, ((1.0, 1.0), (2.0, 0.3)))
    hit = [s * math.exp(-i / seconds(0.01)) for i, s in enumerate(lowpass(noise(0.6, rng), 0.2))]
    return normalise([a + 0.6 * b for a, b in zip(low, hit)], 0.8)


def explosion(rng):
    body = lowpass(noise(1.4, rng), 0.08)
    body = [s * math.exp(-i / seconds(0.35)) for i, s in enumerate(body)]
    low = sweep(90.0, 35.0, 1.4, 0.4)
    return normalise([a + 0.5 * b for a, b in zip(body, low)], 0.85)


def fanfare(rng):
    out = silence(1.6)
    for k, name in enumerate(['C5', 'E5', 'G5', 'C6']):
        mix_into(out, tone(note(name), 1.0, 0.3, PLUCK), seconds(0.12 * k), 0.7)
    mix_into(out, tone(note('C6'), 1.0, 0.4, BELL), seconds(0.48), 0.5)
    return normalise(out, 0.6)


def logo(freq):
    def make(rng):
        out = silence(1.8)
        for ratio in (1.0, 1.25, 1.5):
            mix_into(out, tone(freq * ratio, 1.8, 0.6, BELL, attack=0.02), 0, 0.5)
        return normalise(out, 0.5)
    return make


def bell(freq, decay):
    return lambda rng: normalise(tone(freq, decay * 3.0, decay, BELL, attack=0.01), 0.55)


def blip(freq):
    return lambda rng: normalise(fade(tone(freq, 0.09, 0.05), 0.0, 0.02), 0.45)


def buzz(rng):
    square = ((1.0, 1.0), (3.0, 0.33), (5.0, 0.2), (7.0, 0.14))
    return normalise(fade(tone(110.0, 0.2, 0.12, square), 0.005, 0.05), 0.4)


# ---- loops (whatever runs past the end wraps to the start) ----

def music_loop(rng):
    beat = 0.5  # 120 beats a minute: 16 beats in 8 s
    out = silence(16 * beat)
    chords = [['C4', 'E4', 'G4'], ['A3', 'C4', 'E4'], ['F3', 'A3', 'C4'], ['G3', 'B3', 'D4']]
    melody = ['E5', 'G5', 'A5', 'G5', 'E5', 'C5', 'D5', 'E5', 'C5', 'A4', 'C5', 'D5', 'B4', 'D5', 'G5', 'F5']
    for bar, chord in enumerate(chords):
        for name in chord:
            mix_into(out, tone(note(name), 2.4, 0.9, PAD, attack=0.08), seconds(bar * 4 * beat), 0.22, wrap=True)
        mix_into(out, tone(note(chord[0]) / 2, 1.0, 0.3, PLUCK), seconds(bar * 4 * beat), 0.35, wrap=True)
        mix_into(out, tone(note(chord[0]) / 2, 1.0, 0.3, PLUCK), seconds((bar * 4 + 2) * beat), 0.3, wrap=True)
    for k, name in enumerate(melody):
        mix_into(out, tone(note(name), 0.8, 0.22, PLUCK), seconds(k * beat), 0.3, wrap=True)
    return normalise(out, 0.6)


def title_music(rng):
    out = silence(8.0)
    chords = [['D4', 'F#4', 'A4'], ['B3', 'D4', 'F#4'], ['G3', 'B3', 'D4'], ['A3', 'C#4', 'E4']]
    for bar, chord in enumerate(chords):
        for name in chord:
            mix_into(out, tone(note(name), 3.0, 1.2, PAD, attack=0.3), seconds(bar * 2.0), 0.25, wrap=True)
        for k in range(4):
            name = chord[k % 3]
            mix_into(out, tone(note(name) * 2, 0.9, 0.3, BELL), seconds(bar * 2.0 + k * 0.5), 0.12, wrap=True)
    return normalise(out, 0.55)


def crickets_loop(rng):
    out = silence(3.0)
    for start in (0.1, 0.9, 1.55, 2.3):
        for chirp in range(3):
            begin = seconds(start + chirp * 0.09)
            length = seconds(0.05)
            freq = 4400.0 + rng.uniform(-150.0, 150.0)
            burst = [math.sin(TAU * freq * i / RATE) * math.sin(math.pi * i / length) *
                     (0.6 + 0.4 * math.sin(TAU * 45.0 * i / RATE)) for i in range(length)]
            mix_into(out, burst, begin, 0.5, wrap=True)
    return normalise(out, 0.35)


def rumble_loop(rng):
    # Whole cycles only, so the loop joins without a click.
    duration = 2.0
    n = seconds(duration)
    parts = [(k / duration, rng.uniform(0.3, 1.0), rng.uniform(0.0, TAU)) for k in range(50, 170, 3)]
    out = [sum(a * math.sin(TAU * f * i / RATE + p) for f, a, p in parts) for i in range(n)]
    return normalise(out, 0.7)


SOUNDS = {
    'click': click, 'tick': tick, 'pop': pop,
    'chime_c': chime(note('C6')), 'chime_e': chime(note('E6')), 'chime_g': chime(note('G6')),
    'sparkle': sparkle, 'cast': cast, 'whoosh': whoosh, 'rain_shower': rain_shower,
    'thud': thud, 'explosion': explosion, 'fanfare': fanfare,
    'logo_low': logo(note('C5')), 'logo_high': logo(note('G5')),
    'bell_day': bell(note('A5'), 0.5), 'bell_night': bell(note('A4'), 0.9),
    'blip_low': blip(660.0), 'blip_high': blip(990.0), 'buzz': buzz,
    'music_loop': music_loop, 'title_music': title_music,
    'crickets_loop': crickets_loop, 'rumble_loop': rumble_loop,
}


def write_wav(path, samples):
    frames = b''.join(struct.pack('<h', max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


# ---- banks ----

def play(*sounds, pitch=None):
    action = {'play': list(sounds) if len(sounds) > 1 else sounds[0]}
    if pitch:
        action['pitch'] = list(pitch)
    return action


def stop(sound):
    return {'stop': sound}


def restart(sound):
    # Stopping first keeps a loop from playing twice when its event comes again.
    return [stop(sound), play(sound)]


def sound(file, bus, gain=1.0, loop=False):
    entry = {'file': 'sounds/' + file + '.wav', 'bus': bus, 'gain': gain}
    if loop:
        entry['loop'] = True
    return entry


MAIN_BANK = {
    'sounds': {
        'click': sound('click', 'effects', 0.7), 'tick': sound('tick', 'effects', 0.4),
        'pop': sound('pop', 'effects', 0.8),
        'chime_c': sound('chime_c', 'effects', 0.7), 'chime_e': sound('chime_e', 'effects', 0.7),
        'chime_g': sound('chime_g', 'effects', 0.7),
        'sparkle': sound('sparkle', 'effects', 0.6), 'cast': sound('cast', 'effects', 0.6),
        'whoosh': sound('whoosh', 'effects', 0.5), 'rain_shower': sound('rain_shower', 'effects', 0.8),
        'thud': sound('thud', 'effects', 0.9), 'explosion': sound('explosion', 'effects', 0.9),
        'fanfare': sound('fanfare', 'effects', 0.8),
        'logo_low': sound('logo_low', 'effects', 0.7), 'logo_high': sound('logo_high', 'effects', 0.7),
        'bell_day': sound('bell_day', 'effects', 0.6), 'bell_night': sound('bell_night', 'effects', 0.6),
        'blip_low': sound('blip_low', 'effects', 0.5), 'blip_high': sound('blip_high', 'effects', 0.5),
        'buzz': sound('buzz', 'effects', 0.5),
        'crickets_loop': sound('crickets_loop', 'effects', 0.6, loop=True),
        'rumble_loop': sound('rumble_loop', 'effects', 1.0, loop=True),
    },
    'events': {
        'on_ui_press': play('click', pitch=(0.95, 1.05)),
        'on_ui_hover_enter': play('tick', pitch=(0.9, 1.1)),
        'on_seed_select': play('click', pitch=(1.1, 1.2)),
        'on_seed_plant': play('pop', pitch=(0.9, 1.1)),
        'on_seed_collect': play('pop', pitch=(1.3, 1.5)),
        'on_plant_mature': play('sparkle', pitch=(0.95, 1.05)),
        'on_plant_harvest': play('chime_c', 'chime_e', 'chime_g', pitch=(0.98, 1.02)),
        'on_mirel_cast_sow': play('cast', pitch=(1.1, 1.2)),
        'on_mirel_cast_rain': play('cast', pitch=(0.85, 0.95)),
        'on_mirel_cast_harvest': play('cast', pitch=(1.0, 1.05)),
        'on_mirel_frustrated': play('buzz'),
        'on_cloud_appear': play('whoosh', pitch=(0.9, 1.0)),
        'on_rainfall': play('rain_shower'),
        'on_shake_thud': play('thud'),
        'on_shake_rumble': play('thud', pitch=(0.6, 0.7)),
        'on_pumpkin_appear': play('pop', pitch=(0.5, 0.6)),
        'on_pumpkin_explosion': play('explosion'),
        'on_special_plants_appear': play('sparkle', pitch=(0.8, 0.85)),
        'on_mythical_plants_appear': play('sparkle', pitch=(0.7, 0.75)),
        'on_special_plants_harvested': play('fanfare'),
        'on_mythical_plants_harvested': play('fanfare', pitch=(0.9, 0.9)),
        'on_achievements_complete': play('fanfare', pitch=(1.12, 1.12)),
        'on_logo_orvane': play('logo_low'),
        'on_logo_wwise': play('logo_high'),
        'on_logo_velks': play('logo_low', pitch=(1.12, 1.12)),
        'on_exit_transition': play('whoosh', pitch=(1.0, 1.1)),
        'on_game_pause': play('blip_low'),
        'on_game_resume': play('blip_high'),
        'on_sunrise': play('bell_day', pitch=(0.9, 0.9)),
        'on_day_1': play('bell_day'), 'on_day_2': play('bell_day'), 'on_day_3': play('bell_day'),
        'on_night_1': play('bell_night'), 'on_night_2': play('bell_night'), 'on_night_3': play('bell_night'),
        'on_game_start': restart('crickets_loop') + restart('rumble_loop'),
        'on_game_stop': [stop('crickets_loop'), stop('rumble_loop')],
    },
    'parameters': {
        'volume_master': {'default': 80}, 'volume_music': {'default': 70}, 'volume_effects': {'default': 80},
        'rumble_intensity': {'default': 0}, 'time_darkness': {'default': 0},
        'time_cycle_progress': {'default': 0}, 'time_day_progress': {'default': 0},
        'time_game_progress': {'default': 0}, 'transition_elevation': {'default': 0},
    },
    'bindings': [
        {'parameter': 'volume_master', 'bus': 'master', 'target': 'gain', 'curve': [[0, 0], [100, 1]]},
        {'parameter': 'volume_music', 'bus': 'music', 'target': 'gain', 'curve': [[0, 0], [100, 1]]},
        {'parameter': 'volume_effects', 'bus': 'effects', 'target': 'gain', 'curve': [[0, 0], [100, 1]]},
        # Crickets come in as night falls; the rumble follows the garden's shake.
        {'parameter': 'time_darkness', 'sound': 'crickets_loop', 'target': 'gain', 'curve': [[20, 0], [100, 1]]},
        {'parameter': 'rumble_intensity', 'sound': 'rumble_loop', 'target': 'gain', 'curve': [[0, 0], [100, 1]]},
        {'parameter': 'rumble_intensity', 'sound': 'rumble_loop', 'target': 'pitch',
         'curve': [[0, 0.8], [100, 1.2]]},
    ],
}

MUSIC_BANK = {
    'sounds': {
        'music_loop': sound('music_loop', 'music', 0.8, loop=True),
        'title_music': sound('title_music', 'music', 0.8, loop=True),
    },
    'events': {
        'on_enter_title_menu': restart('title_music'),
        'on_exit_title_menu': [stop('title_music')],
        'on_arrive_garden': restart('music_loop'),
        'on_exit_garden': [stop('music_loop')],
    },
    'bindings': [
        # The title music thins out as the camera climbs into the sky.
        {'parameter': 'transition_elevation', 'sound': 'title_music', 'target': 'gain',
         'curve': [[0, 1], [100, 0.6]]},
        # The garden music slows a little as the days run out.
        {'parameter': 'time_game_progress', 'sound': 'music_loop', 'target': 'pitch',
         'curve': [[0, 1], [100, 0.94]]},
    ],
}


def write_bank(path, bank):
    with open(path, 'w') as out:
        json.dump(bank, out, indent='\t')
        out.write('\n')


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'sound')
    os.makedirs(os.path.join(folder, 'sounds'), exist_ok=True)
    for name, make in SOUNDS.items():
        # One generator per sound, seeded by its name, so a change to one sound
        # leaves the others' bytes alone.
        rng = random.Random(name)
        write_wav(os.path.join(folder, 'sounds', name + '.wav'), make(rng))
    write_bank(os.path.join(folder, 'main.json'), MAIN_BANK)
    write_bank(os.path.join(folder, 'music.json'), MUSIC_BANK)
    print(f'{len(SOUNDS)} sounds and 2 banks in {folder}')


if __name__ == '__main__':
    main()
