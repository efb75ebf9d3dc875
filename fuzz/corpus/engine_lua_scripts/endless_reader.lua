0-- every global function with values at the edges of the2 conversions
local odd = {{GetInputMask}, {0/0}, {0/0, -1/0}, {2^63, -2^63, 2^64}, {"12", "x", true}, {nil, 2, nil, 2, nil}}
for name, f in pairs(_G) do
  if type(f) == "function" and name ~= "ZanborScriptLoad" then
    for _, args in ipairs(odd) do pcall(f, unpack(args)) end
  end
end
