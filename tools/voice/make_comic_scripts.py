#!/usr/bin/env python3
"""Writes the voice scripts of the four story comics, art/voice/LANG/comics/comics_N.txt for
English and Russian, from the text table (data/texts) and the comics' page table: one spoken line
a row, "PAGE_TIME SPEAKER TEXT", in page order. The build speaks them (speak_comic.sh).

    python3 tools/voice/make_comic_scripts.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.join(HERE, "..", "..")
LANGS = ("en", "ru")

# (page time in seconds, text keys) per comic, as the comic room shows the subtitles.
PAGES = {
    1: [(0, ["story_drones_1", "story_drones_2", "story_drones_3", "story_drones_4"]),
        (23.78, ["story_drones_reaction"]),
        (26.88, ["story_stranger_found_1", "story_stranger_found_2", "story_stranger_found_3"]),
        (42.35, ["story_misunderstanding"]),
        (47.12, ["story_stranger_pulled_out"]),
        (56.46, ["story_state"]),
        (60.93, ["story_wound_treatment"]),
        (64.36, ["story_life_debt_1", "story_life_debt_2"])],
    2: [(0, ["robot_conversation_garage_1", "robot_conversation_garage_2", "racer_conversation_garage_1",
             "racer_conversation_garage_2", "robot_conversation_garage_3", "racer_conversation_garage_3",
             "racer_conversation_garage_4", "racer_conversation_garage_5", "racer_conversation_garage_6",
             "racer_conversation_garage_7", "racer_conversation_garage_8", "racer_conversation_garage_9",
             "racer_conversation_garage_10", "racer_conversation_garage_11", "robot_conversation_garage_4",
             "robot_conversation_garage_5", "racer_conversation_garage_12", "racer_conversation_garage_13"]),
        (55.01, ["robot_car_covered_1", "robot_car_covered_2", "robot_car_covered_3", "racer_car_covered"]),
        (67.58, ["robot_car open_1", "robot_car open_2", "robot_car open_3", "racer_car open_1", "racer_car open_2",
                 "racer_car open_3", "robot_car open_4", "robot_car open_5", "robot_car open_6"]),
        (100.49, ["racer_handshake_1", "racer_handshake_2", "racer_handshake_3", "racer_handshake_4"]),
        (111.1, ["racer_voice_keys_lock"]),
        (117.77, ["robot_car_leaves"])],
    3: [(0, ["robot_car_repairs", "racer_car_repairs_1", "racer_car_repairs_2"]),
        (12.1, ["young_racer_kitchen_1", "young_racer_kitchen_2", "young_racer_kitchen_3", "young_racer_kitchen_4",
                "empty"]),
        (40.28, ["young_racer_go_bunker_1", "young_racer_go_bunker_2", "young_racer_go_bunker_3",
                 "young_racer_go_bunker_4", "young_racer_go_bunker_5", "young_racer_go_bunker_6"]),
        (62.09, ["racer_hugs_mother"]),
        (68.12, ["robot_car inspection_1", "robot_car inspection_2", "racer_car inspection_1",
                 "robot_car inspection_3"]),
        (82.16, ["robot_handshake_1", "robot_handshake_2", "racer_handshake_3_1", "racer_handshake_3_2",
                 "racer_handshake_3_3", "robot_handshake_4"])],
    4: [(0, ["dots"]),
        (7.14, ["robot_bunker_1", "racer_bunker_1", "robot_bunker_2", "robot_bunker_3", "robot_bunker_4"]),
        (20.81, ["racer_bunker_2", "racer_bunker_3", "robot_bunker_5", "racer_bunker_4", "empty"]),
        (43.86, ["racer_broken_car_1", "robot_broken_car_1", "racer_broken_car_2", "robot_broken_car_2", "empty"])],
}


def speaker(key):
    """Who speaks a key: its first word, "story" being the narrator."""
    for prefix, who in (("young_racer", "young"), ("robot", "robot"), ("racer", "racer"), ("story", "narrator")):
        if key.startswith(prefix):
            return who
    return None  # "empty", "dots": nothing to say


def load_texts(lang):
    with open(os.path.join(TOP, "data", "texts", lang + ".json"), encoding="utf-8") as f:
        doc = json.load(f)
    if "keys" in doc:
        return {k: v["text"] for k, v in doc["keys"].items()}
    return doc


def main():
    english = load_texts("en")
    for lang in LANGS:
        texts = dict(english, **load_texts(lang))
        folder = os.path.join(TOP, "art", "voice", lang, "comics")
        os.makedirs(folder, exist_ok=True)
        for n, pages in PAGES.items():
            rows = ["# page time, speaker, line: made by tools/voice/make_comic_scripts.py from the text table"]
            for time, keys in pages:
                for key in keys:
                    who = speaker(key)
                    text = " ".join(texts[key].split())
                    if who and text:
                        rows.append(f"{time:g} {who} {text}")
            with open(os.path.join(folder, f"comics_{n}.txt"), "w", encoding="utf-8") as f:
                f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
