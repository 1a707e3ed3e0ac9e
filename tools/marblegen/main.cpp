// Makes the game's data archive: paints every picture and sprite bitmap,
// those with words once for each language, synthesises every sound and
// both music loops, and packs them with the language files, the sprite
// descriptions and the font.
#include "Archive.h"
#include "Generator.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Which language a member belongs to: the index of the language whose file
// it is or whose folder it lies in, 0 (English's) for the others, which
// every language uses.
size_t LanguageOf(const std::string& member, const Languages& languages)
{
    for (size_t i = 1; i < languages.size(); ++i)
    {
        if (member == "data/" + languages[i].FileName() ||
            member.find("/" + languages[i].Name() + "/") != std::string::npos)
            return i;
    }
    return 0;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: marblegen --data <data folder> --font <bold font> --font-regular <font> --out <archive>"
                 " [--dump <folder>] [--icons <folder>]\n");
    return 2;
}
}

int main(int argc, char** argv)
{
    std::string dataFolder, boldFont, regularFont, outPath, dumpFolder, iconFolder;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--data")
            dataFolder = value;
        else if (key == "--font")
            boldFont = value;
        else if (key == "--font-regular")
            regularFont = value;
        else if (key == "--out")
            outPath = value;
        else if (key == "--dump")
            dumpFolder = value;
        else if (key == "--icons")
            iconFolder = value;
        else
            return Usage();
    }
    if (argc % 2 == 0 || dataFolder.empty() || boldFont.empty() || regularFont.empty() || outPath.empty())
        return Usage();

    int result = 0;
    try
    {
        // Sounds and music need no fonts; they are made beside the pictures
        // and packed after them, so the archive's order stays fixed.
        auto audio = std::async(std::launch::async, [] {
            Output sounds("");
            MakeSounds(sounds);
            MakeMusic(sounds);
            return sounds.Members();
        });
        Kit kit(boldFont, regularFont);
        Output out(dumpFolder);
        const Languages languages = LanguageFile::LoadAll(dataFolder);
        for (const LanguageFile& language : languages)
            out.AddFile("data/" + language.FileName(), language.Bytes());
        out.AddFile("data/fonts/main.ttf", ReadWhole(boldFont));
        PaintScenes(kit, out, languages);
        PaintGui(kit, out, languages);
        PaintSprites(kit, out, dataFolder, languages);
        PaintIcons(out, iconFolder);
        for (const auto& member : audio.get())
            out.AddFile(member.first, member.second);

        // The game finds a member by walking the archive's directory from
        // its start, so what English and every language use comes first and
        // each other language's own members after it, together.
        std::vector<std::pair<std::string, std::string>> members = out.Members();
        std::stable_sort(members.begin(), members.end(), [&languages](const auto& a, const auto& b) {
            return LanguageOf(a.first, languages) < LanguageOf(b.first, languages);
        });

        // Written under a temporary name, so that a failed run never leaves
        // a half archive that looks finished to the build.
        const std::string partial = outPath + ".part";
        Archive archive(partial);
        for (const auto& member : members)
            archive.Add(member.first, member.second);
        archive.Close();
        if (std::rename(partial.c_str(), outPath.c_str()) != 0)
            throw std::runtime_error("cannot move " + partial + " to " + outPath);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "marblegen: %s\n", e.what());
        result = 1;
    }
    return result;
}
