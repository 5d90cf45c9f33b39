#!/bin/sh
# Renders the README's title picture from art/title.svg (it uses the game's sprite sources).
set -eu
cd "$(dirname "$0")/../../art"
rsvg-convert --format=png --output=title.png title.svg
