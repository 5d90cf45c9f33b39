# The robot companion's sound, for sox: band-limited like a small speaker, a 70 Hz amplitude
# buzz, a short metallic comb echo, then gentle compression so it stays clear over the engine on
# a phone. The peak is left at -7 dB: the game plays voice lines at twice their gain.
ROBOT_EFFECTS="fade 0.01 -0 0.04 gain -8 highpass 140 lowpass 6500 tremolo 70 30 echo 0.8 0.7 7 0.3 compand 0.02,0.25 -60,-60,-30,-16,0,-8 -2 gain -n -7"
