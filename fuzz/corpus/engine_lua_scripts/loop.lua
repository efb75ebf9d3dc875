0while true do end
