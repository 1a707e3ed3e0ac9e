/*
 * Builds whole FMP files in memory from fields a test sets before it calls Bytes. Bytes writes the
 * FORM and FMAP framing with big-endian lengths and calls one private writer for each chunk's
 * data: header, block structures, animations, graphics and layers. Those writers follow
 * littleEndian for their 16- and 32-bit fields and mapType for how cells, block graphics and
 * frames are numbered. Graphic pixels always go high byte first.
 */
#ifndef KA_MAP_FILE_BUILDER_H
#define KA_MAP_FILE_BUILDER_H

#include <SDL.h>

#include <string>
#include <vector>

// Writes FMP tile maps the way the editor does, for tests and benchmarks
// that need maps of a kind no sample file has: every depth, the three map
// types, big-endian fields, animations of every type.
//
// Cells are given as the reader keeps them (block n, or -1 - n for
// animation n) and encoded for the map type; graphics are given as pixel
// values (a palette index, a 15- or 16-bit word, 0xRRGGBB or 0xAARRGGBB)
// and written in the file's pixel order.
struct kaMapFileBuilder
{
    struct sBlock
    {
        // A graphic number. Map type 0 stores it as a byte offset into the graphics, so graphic 2
        // of 4 x 4 16-bit blocks becomes 64.
        int bgGraphic;
        // Written as the last of the structure's 32 bytes.
        Uint8 flags;
    };
    // frames are block numbers and current is an index into them where the animation starts; type
    // and delay go out as single bytes, keeping only their low 8 bits.
    struct sAnim
    {
        int type;
        int delay;
        std::vector<int> frames;
        int current;
    };

    // 0: byte offsets, 1: numbers, 2: numbers with compressed layers.
    int mapType = 0;
    // Byte order of the fields inside chunks; chunk and FORM lengths are big-endian either way.
    bool littleEndian = true;
    int width = 1;
    int height = 1;
    int blockWidth = 4;
    int blockHeight = 4;
    // Bits per pixel; 15 and 16 both take 2 bytes.
    int depth = 16;
    std::vector<sBlock> blocks;
    // One pixel list per graphic, blockWidth * blockHeight long, row by row.
    std::vector<std::vector<Uint32>> graphics;
    std::vector<sAnim> anims;
    // One cell list per layer, width * height long, row by row; layer 0 becomes BODY and layer n
    // becomes LYRn.
    std::vector<std::vector<int>> layers;
    // 256 colours as R, G, B; no CMAP chunk when empty.
    std::vector<Uint8> palette;

    // Bytes per block structure: a 4-byte graphic, 27 zeros and the flags.
    static constexpr int BLOCK_STRUCT = 32;

    // Sized by the current block size, so set that first.
    void AddSolidGraphic(Uint32 pixel)
    {
        graphics.push_back(std::vector<Uint32>(static_cast<size_t>(blockWidth * blockHeight), pixel));
    }

    // 8 bits take 1 byte, 15 or 16 take 2, 24 take 3 and 32 take 4.
    int BytesPerPixel() const { return depth == 8 ? 1 : depth <= 16 ? 2 : depth / 8; }

    // Copies exactly the first four characters of id, then the big-endian data length.
    static std::string Chunk(const char* id, const std::string& data)
    {
        std::string chunk(id, 4);
        AppendBig32(chunk, static_cast<Uint32>(data.size()));
        return chunk + data;
    }

    // Chunks go in the order MPHD, CMAP when a palette is set, BKDT, ANDT when there are
    // animations, BGFX, then the layers; the FORM length covers FMAP and all chunks.
    std::string Bytes() const
    {
        std::string body = "FMAP";
        body += Chunk("MPHD", Header());
        if (!palette.empty())
            body += Chunk("CMAP", std::string(palette.begin(), palette.end()));
        body += Chunk("BKDT", BlockData());
        if (!anims.empty())
            body += Chunk("ANDT", AnimData());
        body += Chunk("BGFX", GraphicData());
        for (size_t i = 0; i < layers.size(); ++i)
        {
            const std::string id = i == 0 ? "BODY" : "LYR" + std::to_string(i);
            body += Chunk(id.c_str(), LayerData(layers[i]));
        }
        std::string file = "FORM";
        AppendBig32(file, static_cast<Uint32>(body.size()));
        return file + body;
    }

private:
    static void AppendBig32(std::string& out, Uint32 value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((value >> shift) & 0xFF);
    }

    // Keeps the low 16 bits, so -3 writes FD FF little-endian or FF FD big-endian.
    void Append16(std::string& out, int value) const
    {
        const Uint16 word = static_cast<Uint16>(value);
        if (littleEndian)
            out += {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
        else
            out += {static_cast<char>(word >> 8), static_cast<char>(word & 0xFF)};
    }

    // Takes a long so type 0's byte offsets and negative positions fit; only the low 32 bits are
    // written.
    void Append32(std::string& out, long value) const
    {
        const Uint32 word = static_cast<Uint32>(value);
        for (int i = 0; i < 4; ++i)
        {
            const int shift = littleEndian ? i * 8 : 24 - i * 8;
            out += static_cast<char>((word >> shift) & 0xFF);
        }
    }

    std::string Header() const
    {
        std::string header;
        // Two bytes that depend only on whether mapType is 0, then the byte-order flag (1 for
        // little-endian) and mapType itself.
        header += {static_cast<char>(mapType == 0 ? 0 : 1), static_cast<char>(mapType == 0 ? 5 : 0),
                   static_cast<char>(littleEndian ? 1 : 0), static_cast<char>(mapType)};
        // Ten 16-bit fields from offset 4: width, height, two zeros, block width and height,
        // depth, structure size, structure count and graphic count.
        for (int value : {width, height, 0, 0, blockWidth, blockHeight, depth, BLOCK_STRUCT,
                          static_cast<int>(blocks.size()), static_cast<int>(graphics.size())})
            Append16(header, value);
        // Four fixed bytes, then the block size again and four zero fields, 40 bytes of header in
        // all.
        header += {0, static_cast<char>(0xFF), 0, static_cast<char>(0xFF)};
        for (int value : {blockWidth, blockHeight, 0, 0, 0, 0})
            Append16(header, value);
        return header;
    }

    std::string BlockData() const
    {
        // Bytes one graphic takes, so 4 x 4 pixels at 24 bits is 48.
        const long graphicSize = static_cast<long>(blockWidth) * blockHeight * BytesPerPixel();
        std::string data;
        for (const sBlock& block : blocks)
        {
            // Type 0 stores a byte offset into BGFX, the other types the graphic number.
            Append32(data, mapType == 0 ? block.bgGraphic * graphicSize : block.bgGraphic);
            data += std::string(27, '\0');
            data += static_cast<char>(block.flags);
        }
        return data;
    }

    // Frame lists (each after its reference frame), the end record, then the
    // animation records with the first one last.
    std::string AnimData() const
    {
        std::string lists;
        std::vector<long> starts;
        for (const sAnim& anim : anims)
        {
            // Each list starts with a copy of its first frame (0 when it has none); starts keeps
            // the offset just after that copy.
            Append32(lists, FrameValue(anim.frames.empty() ? 0 : anim.frames[0]));
            starts.push_back(static_cast<long>(lists.size()));
            for (int frame : anim.frames)
                Append32(lists, FrameValue(frame));
        }
        // The chunk's whole size: lists, one 16-byte record per animation and the end record. Type
        // 0 positions are measured back from the chunk's end.
        const long size = static_cast<long>(lists.size()) + 16 * static_cast<long>(anims.size() + 1);
        std::string data = lists;
        // The end record is 0xFF followed by 15 zeros.
        data += static_cast<char>(0xFF);
        data += std::string(15, '\0');
        // Counts down so that animation 0's record comes last.
        for (size_t i = anims.size(); i-- > 0;)
        {
            const sAnim& anim = anims[i];
            const long start = starts[i];
            const long stop = start + 4 * static_cast<long>(anim.frames.size());
            data += {static_cast<char>(anim.type), static_cast<char>(anim.delay), static_cast<char>(anim.delay), 0};
            // Current, start and stop positions. For one animation with frames {2, 3} the lists
            // take 12 bytes, start is 4, stop 12 and size 44, so type 0 writes -40, -40, -32 and
            // the other types 1, 1, 3.
            for (long at : {start + 4l * anim.current, start, stop})
                Append32(data, mapType == 0 ? at - size : at / 4);
        }
        return data;
    }

    // Type 0 frames are byte offsets into the block structures, 32 per block.
    long FrameValue(int block) const { return mapType == 0 ? block * BLOCK_STRUCT : block; }

    std::string GraphicData() const
    {
        std::string data;
        const int bytes = BytesPerPixel();
        for (const std::vector<Uint32>& graphic : graphics)
        {
            for (Uint32 pixel : graphic)
            {
                // High byte first within each pixel whatever littleEndian says, so 0x123456 at 24
                // bits gives 12 34 56.
                for (int i = bytes - 1; i >= 0; --i)
                    data += static_cast<char>((pixel >> (i * 8)) & 0xFF);
            }
        }
        return data;
    }

    int CellValue(int cell) const
    {
        if (mapType != 0)
            return cell;
        // Type 0 turns block n into n * 32 and animation -1 - n into 16 * cell, so -1 becomes -16
        // and -2 becomes -32.
        return cell >= 0 ? cell * BLOCK_STRUCT : 16 * cell;
    }

    std::string LayerData(const std::vector<int>& cells) const
    {
        std::string data;
        if (mapType != 2)
        {
            for (int cell : cells)
                Append16(data, CellValue(cell));
            return data;
        }
        // Runs of two or more equal cells, literals between them.
        size_t at = 0;
        while (at < cells.size())
        {
            size_t run = 1;
            while (at + run < cells.size() && cells[at + run] == cells[at])
                ++run;
            if (run > 1)
            {
                // A negative control word gives the run length and is followed by the one repeated
                // cell.
                Append16(data, -static_cast<int>(run));
                Append16(data, CellValue(cells[at]));
                at += run;
                continue;
            }
            size_t literals = 1;
            // The literal span grows until a cell equals the one after it, which starts the next
            // run. For {0, 1, 1, 1, 2, 3, 3} this gives 1 [0], -3 [1], 1 [2], -2 [3].
            while (at + literals < cells.size() &&
                   (at + literals + 1 >= cells.size() || cells[at + literals] != cells[at + literals + 1]))
                ++literals;
            Append16(data, static_cast<int>(literals));
            for (size_t i = 0; i < literals; ++i)
                Append16(data, CellValue(cells[at + i]));
            at += literals;
        }
        return data;
    }
};

#endif
