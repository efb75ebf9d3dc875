// Fuzzes the reader of the wave-function-collapse template file and the conversion of its
// templates. The checked entry point never stops the process: a faulty file comes back as an
// error text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "future_fatal_return.h"
#include "mapgen/map_generator.h"
#include "mapgen/template_limits.h"

void FuzzFutureInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    mapgen::MapGenerator<mapgen::TemplateDescription> generator("data");
    if (generator.try_import_templates(text, error)) {
        // Accepted tile names never leave the data folder.
        for (const auto& [name, list] : generator.templates())
            for (const mapgen::TemplateDescription& t : list)
                for (const auto& tile : t.tiles)
                    if (!mapgen::limits::is_safe_data_name(tile.name)) __builtin_trap();
    }
}
