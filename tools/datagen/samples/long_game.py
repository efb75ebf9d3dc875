#!/usr/bin/env python3
"""Writes data/games/long_game.txt: the long demo the replay benchmark plays.

Eight teams of eight hedgehogs play 41 turns of 45 seconds, about half an hour of game time.
Each turn walks a little, waits, then uses the next weapon of a fixed rotation, so the game
goes through most of the arsenal: shells, grenades, cluster bombs, strikes from the air, fire,
mines, dynamite, the rope and more. Run it from the repository root after changing it:
    python3 tools/datagen/samples/long_game.py > data/games/long_game.txt
"""

TEAMS = ["Red", "Blue", "Green", "Yellow", "Purple", "Cyan", "Orange", "Grey"]
COLOURS = [0xFF0000, 0x0000FF, 0x00C000, 0xE0E000, 0xA000C0, 0x00C0C0, 0xFF8000, 0x808080]
TURNS = 41
# Ammo bytes of the weapons used.
BAZOOKA, GRENADE, CLUSTER, SHOTGUN, AIRSTRIKE, MORTAR = 0x03, 0x01, 0x02, 0x05, 0x10, 0x16
DYNAMITE, MINE, MOLOTOV, ROPE, NAPALM, MINESTRIKE = 0x0B, 0x09, 0x28, 0x08, 0x1C, 0x11
MELON, HELLISH, GASBOMB, DRILLSTRIKE, SMINE, BALLGUN = 0x1A, 0x1B, 0x2C, 0x33, 0x2F, 0x1E


def pick(x, y):
    return "70 %08X %08X" % (x, y)


def weapon_moves(turn, start):
    """The moves of one attack, the first at `start` ticks into the turn."""
    kinds = [
        ("bazooka", BAZOOKA), ("grenade", GRENADE), ("cluster bomb", CLUSTER), ("shotgun", SHOTGUN),
        ("air strike", AIRSTRIKE), ("mortar", MORTAR), ("dynamite", DYNAMITE), ("mine", MINE),
        ("molotov", MOLOTOV), ("rope", ROPE), ("napalm", NAPALM), ("mine strike", MINESTRIKE),
        ("watermelon", MELON), ("hellish bomb", HELLISH), ("gas bomb", GASBOMB), ("drill strike", DRILLSTRIKE),
        ("sticky mine", SMINE), ("ball gun", BALLGUN),
    ]
    name, ammo = kinds[turn % len(kinds)]
    m = [("athex", start, "77 %02X" % ammo)]
    t = start + 300
    target_x = 250 + (turn * 733) % 1500
    if ammo in (AIRSTRIKE, NAPALM, MINESTRIKE, DRILLSTRIKE):
        m.append(("athex", t, pick(target_x, 300)))
    elif ammo == SHOTGUN:
        m += [("at", t, "A"), ("at", t + 100, "a"), ("at", t + 1000, "A"), ("at", t + 1100, "a")]
    elif ammo == ROPE:
        # Up to the right, swing a second, let go.
        m += [("at", t, "U"), ("at", t + 300, "u"), ("at", t + 400, "A"), ("at", t + 1400, "a"),
              ("at", t + 1500, "R"), ("at", t + 2500, "r"), ("at", t + 3000, "A"), ("at", t + 3100, "a")]
    else:
        # Aim a little up (or down), then fire with a power that varies from turn to turn.
        aim = "U" if turn % 3 else "D"
        m += [("at", t, aim), ("at", t + 150 + (turn * 97) % 400, aim.lower())]
        t += 700
        m += [("at", t, "A"), ("at", t + 300 + (turn * 131) % 700, "a")]
    return name, m


def main():
    out = []
    out.append("# The long demo of the replay benchmark, written by tools/datagen/samples/long_game.py: eight")
    out.append("# teams of eight hedgehogs, %d turns of 45 seconds through most of the arsenal." % TURNS)
    out.append("mode D")
    out.append("cmd seed 20261218")
    out.append("cmd theme Nature")
    out.append("cmd casefreq 0")
    out.append("cmd minesnum 0")
    out.append("cmd ready 0")
    out.append("cmd turntime 45000")
    for i, (name, colour) in enumerate(zip(TEAMS, COLOURS)):
        out.append("fullteam p%d %d 8 100 %s" % (i + 1, colour, name))
    for turn in range(TURNS):
        walk = "L" if turn % 2 else "R"
        walk_ms = 200 + (turn * 211) % 400
        name, moves = weapon_moves(turn, 30000 + (turn * 337) % 3000)
        out.append("")
        out.append("# Turn %d: a short walk, then the %s." % (turn + 1, name))
        out.append("turn")
        out.append("at 1000 %s" % walk)
        out.append("at %d %s" % (1000 + walk_ms, walk.lower()))
        for kind, offset, text in moves:
            out.append("%s %d %s" % (kind, offset, text))
    out.append("")
    out.append("finish turn")
    print("\n".join(out))


main()
