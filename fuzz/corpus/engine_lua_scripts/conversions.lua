0-- conversions at their edges
local v = {0/0, 1/0, -1/0, 2^63, -2^63, 2^64, 1e308, -1e308, "12", "x", {}, nil, true}
for _, a in ipairs(v) do for _, b in ipairs(v) do
  pcall(band, a, b) pcall(bor, a, b) pcall(bnot, a) pcall(div, a, b)
  SetInputMask(a) GetRandom(a) SetTurnTimeLeft(a) SetAmmo(a, b, a, b) GetGameFlag(a)
end end
div(-2^63, -1) div(1, 0)
