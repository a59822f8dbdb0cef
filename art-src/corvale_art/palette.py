"""The warm storybook palette shared by every picture."""

OUTLINE = '#4b2e2b'        # dark cocoa, every outline
OUTLINE_SOFT = '#7a5243'
INK = '#4b2e2b'            # text
CREAM = '#fff4dc'
PAPER = '#f7e6c4'
PAPER_DARK = '#e6c998'
PAPER_EDGE = '#c9a46c'
WHITE = '#fffdf7'

WOOD = '#b9784a'
WOOD_LIGHT = '#d89b63'
WOOD_DARK = '#8a5233'

GRASS = '#9ccb6b'
GRASS_LIGHT = '#c3e08a'
GRASS_DARK = '#6fa352'
GRASS_DEEP = '#4f8544'

SOIL_DRY = '#d3ab79'
SOIL_DRY_DARK = '#b88c5a'
SOIL_WET = '#6b4128'
SOIL_WET_DARK = '#4c2b1a'
SOIL_WET_LIGHT = '#8a5a3a'

STONE = '#e3d6bf'
STONE_DARK = '#bca98c'
ROCK = '#a98f78'
ROCK_DARK = '#7d6553'
ROCK_DEEP = '#5d4a40'

LEAF = '#72b253'
LEAF_LIGHT = '#a5d477'
LEAF_DARK = '#4b8a3e'
STEM = '#5f8f3c'

PUMPKIN = '#f28c38'
PUMPKIN_LIGHT = '#ffb765'
PUMPKIN_DARK = '#cc6420'
FLOWER_YELLOW = '#ffd84f'

MANGO = '#74315f'
MANGO_LIGHT = '#a14f86'
MANGO_DARK = '#4a1c3e'
MANGO_FLESH = '#fffaf2'

STAR = '#f6d23f'
STAR_LIGHT = '#fff3a0'
STAR_DARK = '#d6a521'
STAR_GREEN = '#b9d65a'

DRAGON = '#ec4f84'
DRAGON_LIGHT = '#ff8db0'
DRAGON_DARK = '#b52e5e'
DRAGON_TIP = '#a6d24f'
CACTUS = '#6fb06a'
CACTUS_DARK = '#4d8a4e'

SKY_TOP = '#4f8fcf'
SKY_MID = '#8fc9ea'
SKY_LOW = '#cfeaf2'
SKY_HAZE = '#fde6c6'
NIGHT_TOP = '#0f1538'
NIGHT_MID = '#23296b'
NIGHT_LOW = '#453f86'

CLOUD = '#fffaf0'
CLOUD_SHADE = '#e4e6f2'
RAIN_CLOUD = '#c9d3e6'
RAIN_CLOUD_DARK = '#97a6c4'
RAIN = '#8fd0f2'
RAIN_DARK = '#4a9acb'

GOLD = '#f3b63f'
GOLD_LIGHT = '#ffdf7e'
GOLD_DARK = '#c98a22'
ROSE = '#e98b8b'

# Mirel
HAT = '#6b4c9a'
HAT_LIGHT = '#8a6bb8'
HAT_DARK = '#4c3373'
HAT_BAND = GOLD
CLOAK = '#3f8a8c'
CLOAK_LIGHT = '#5fabab'
CLOAK_DARK = '#2c6466'
DRESS = '#f1c46a'
DRESS_DARK = '#d9a44a'
HAIR = '#b0562f'
HAIR_DARK = '#843c20'
SKIN = '#f8d7bd'
SKIN_SHADE = '#ebb99a'
CHEEK = '#f39a9a'
BOOT = '#6b3f2a'
SCARF = '#d9554a'

# buttons
BUTTON = '#fbe4b4'
BUTTON_LIGHT = '#fff3d6'
BUTTON_HOVER = '#fff6dc'
BUTTON_EDGE = '#b9784a'
BUTTON_GLOW = '#ffd35c'
