"""Corvale's pictures, drawn as SVG by code (standard library only).

Each module draws one group of pictures; generate.py collects them, writes one SVG per
PNG under a work folder and the manifest entries; scripts/make_art.sh renders them."""
