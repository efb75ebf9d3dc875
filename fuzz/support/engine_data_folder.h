// A data folder and a user folder of the fuzzing process for the targets that read files through
// the data layer: the input is written as a file and read back the way the engine reads it.
// The folders live in memory where that is possible, since a file is written for every input,
// and they are removed when the process ends.
#pragma once

#include <initializer_list>
#include <string_view>

// Makes the folders on the first call, with the given subfolders in each ("" for none), and
// points DataPrefix and UserPrefix at them. Call after PreInitVariables; later calls only point
// the prefixes at the folders again.
void MakeFuzzFolders(std::initializer_list<std::string_view> DataSubfolders,
                     std::initializer_list<std::string_view> UserSubfolders);

// Writes Bytes as the file Path (relative, "/" separated) of the user folder or the data folder.
void WriteFuzzFile(bool InUserFolder, std::string_view Path, std::string_view Bytes);

// The lowest file descriptor not in use. A fatal report ends the engine where it stands, in the
// middle of a file it may be reading: the file stays open, as the engine would end there. The
// targets keep the data layer from input to input and take this before an input; when it differs
// after one, a file was left open, and freeing the data layer (which closes every file it opened)
// and starting it again is what closes it.
int LowestFreeDescriptor();
