-- Flames rising from a special dragonfruit harvest. The event has no sender, so the
-- wave starts at the origin (0, 0), the middle of the garden; with a sender the flames
-- follow it. Each flame flickers up and fades; the wave spreads them over 0.8 s.
local cx = particle.location.x
local cy = particle.location.y - 0.08

local x = cx + rand_normal(-0.18, 0.18)
local y = cy + rand_uniform(-0.03, 0.03)

particle.birth = now + a * 0.6 + rand_uniform(0, 0.2)
particle.lifespan = rand_uniform(0.6, 1.0)
particle.location.x = x
particle.location.y = y
particle.location_target.x = x + rand_uniform(-0.03, 0.03)
particle.location_target.y = y + rand_uniform(0.12, 0.25)

local s = rand_uniform(0.05, 0.09)
particle.scale.x = s
particle.scale.y = s
particle.scale_target.x = s * 0.4
particle.scale_target.y = s * 0.4

particle.rotation.x = rand_uniform(-10, 10)
particle.rotation_target.x = particle.rotation.x + rand_uniform(-20, 20)

-- Warm hues: from red-orange towards yellow as the flame rises.
particle.hsv.x = abs(rand_uniform(-0.02, 0.02))
particle.hsv_target.x = particle.hsv.x + 0.06
particle.opacity = 1
particle.opacity_target = 0
