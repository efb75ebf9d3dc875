1locale = {
  ["key"] = "value -- not a comment",
  ["f(x)"] = "\"quoted\"",
}
-- f(x) + #
