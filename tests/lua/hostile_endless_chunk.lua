-- A main chunk that never returns: stopped, and reported although a main chunk's own errors are not.
while true do end
