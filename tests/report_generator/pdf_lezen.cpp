/*
 * Stores the PDF bytes in a temporary file and answers each question by running a command-line
 * tool on it through the shell and parsing what it prints. voer_uit is the one place where
 * commands run; a failing command marks the test as failed but still returns its output, so the
 * parsing goes on with whatever came back. An object's state is its file path, plus an unpacked
 * copy beside the file that inhoud makes at its first call and vlakken reuses. The destructor
 * removes both.
 */
#include "report_generator/pdf_lezen.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace pdf_lezen {

namespace {

// Single quotes keep the shell from splitting or expanding the path; the path itself must
// therefore contain no single quote.
std::string aangehaald(const std::filesystem::path& pad) {
    // Appended rather than prefixed: GCC 12 at -O3 warns (-Wrestrict) on "'" + temporary.
    return std::string{"'"}.append(pad.string()).append("'");
}

// Gives the rest of the line behind "naam:", since the dot does not match a line end, or an empty
// string when the label is not there. The label becomes part of the pattern, so it is read as a
// regular expression.
std::string veld(const std::string& uitvoer, const std::string& naam) {
    std::smatch m;
    const std::regex patroon(naam + ":\\s*(.*)");
    return std::regex_search(uitvoer, m, patroon) ? m[1].str() : std::string();
}

}  // namespace

std::string voer_uit(const std::string& opdracht) {
    std::string uit;
    FILE* pijp = popen(opdracht.c_str(), "r");
    if (pijp == nullptr) {
        ADD_FAILURE() << "kan niet starten: " << opdracht;
        return uit;
    }
    std::array<char, 65536> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pijp)) > 0) uit.append(buf.data(), n);
    // This is the wait status, not the bare exit code: on Linux a command that exits with 1 shows
    // up as 256. The pipe is read to its end first, so the command is not cut off while writing.
    const int status = pclose(pijp);
    if (status != 0) ADD_FAILURE() << opdracht << " gaf status " << status;
    return uit;
}

PdfBestand::PdfBestand(const std::vector<std::uint8_t>& bytes) {
    std::string sjabloon = (std::filesystem::temp_directory_path() / "rapport-XXXXXX.pdf").string();
    // Replaces the six X's inside sjabloon itself, so the path may be read only after this call; 4
    // is the length of ".pdf".
    const int fd = mkstemps(sjabloon.data(), 4);
    if (fd < 0) throw std::runtime_error("mkstemps mislukt");
    close(fd);
    pad_ = sjabloon;
    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before a tool opens it.
    std::ofstream(pad_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

PdfBestand::~PdfBestand() {
    // The overload with an error code does not throw, which matters in a destructor; the .qdf file
    // may not exist.
    std::error_code fout;
    std::filesystem::remove(pad_, fout);
    std::filesystem::remove(pad_.string() + ".qdf", fout);
}

int PdfBestand::paginas() const {
    // std::stoi throws when pdfinfo printed no page count, which ends the test there.
    return std::stoi(veld(voer_uit("pdfinfo " + aangehaald(pad_)), "Pages"));
}

std::string PdfBestand::titel() const {
    return veld(voer_uit("pdfinfo -enc UTF-8 " + aangehaald(pad_)), "Title");
}

std::string PdfBestand::versie() const {
    return veld(voer_uit("pdfinfo " + aangehaald(pad_)), "PDF version");
}

std::string PdfBestand::fonts() const {
    return voer_uit("pdffonts " + aangehaald(pad_));
}

std::string PdfBestand::tekst(int pagina) const {
    const auto p = std::to_string(pagina);
    return voer_uit("pdftotext -enc UTF-8 -layout -f " + p + " -l " + p + " " + aangehaald(pad_) +
                    " -");
}

// The tool measures from the top of the page, so y is flipped with the page height of 842. At 12
// pt with the baseline at 700 the box runs from 130.864 to 144.82: height 13.956 / 1.163 = 12, and
// 842 - 144.82 + 0.235 × 12 = 700. Entities in the text, such as &amp; for an ampersand, stay
// undecoded.
std::vector<Woord> PdfBestand::woorden(int pagina) const {
    const auto p = std::to_string(pagina);
    const auto html =
        voer_uit("pdftotext -enc UTF-8 -bbox -f " + p + " -l " + p + " " + aangehaald(pad_) + " -");
    const std::regex woord(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Woord> woorden;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), woord);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const double boven = std::stod(m[2].str());
        const double onder = std::stod(m[4].str());
        // poppler boxes the report's fonts from ascent 0.928 to descent 0.235 of the font size.
        const double grootte = (onder - boven) / (0.928 + 0.235);
        woorden.push_back({m[5].str(), std::stod(m[1].str()), 842.0 - onder + 0.235 * grootte,
                           std::stod(m[3].str())});
    }
    return woorden;
}

std::string PdfBestand::inhoud(int pagina) const {
    const std::string qdf = pad_.string() + ".qdf";
    if (!std::filesystem::exists(qdf)) {
        voer_uit("qpdf --qdf --object-streams=disable " + aangehaald(pad_) + " '" + qdf + "'");
    }
    std::ifstream in(qdf, std::ios::binary);
    const std::string alles((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The closing line end keeps page 1 from matching page 10.
    const auto kop = alles.find("%% Contents for page " + std::to_string(pagina) + "\n");
    if (kop == std::string::npos) return {};
    // 7 is the length of "stream" and its line end.
    const auto begin = alles.find("stream\n", kop) + 7;
    return alles.substr(begin, alles.find("endstream", begin) - begin);
}

// Operands precede their operator in a content stream, so numbers pile up until another token
// arrives and then are dropped. "56 670 483 36 re" sets the rectangle and a following "f" records
// it with the last colour set by "rg". Colour and rectangle persist between operators.
std::vector<Vlak> PdfBestand::vlakken(int pagina) const {
    std::istringstream tokens(inhoud(pagina));
    std::vector<double> getallen;
    std::array<double, 3> kleur{};
    std::array<double, 4> rechthoek{};
    std::vector<Vlak> vlakken;
    for (std::string token; tokens >> token;) {
        char* eind = nullptr;
        const double getal = std::strtod(token.c_str(), &eind);
        if (eind != token.c_str() && *eind == '\0') {
            getallen.push_back(getal);
            continue;
        }
        const auto n = getallen.size();
        if (token == "rg" && n >= 3) kleur = {getallen[n - 3], getallen[n - 2], getallen[n - 1]};
        if (token == "re" && n >= 4)
            rechthoek = {getallen[n - 4], getallen[n - 3], getallen[n - 2], getallen[n - 1]};
        if (token == "f") {
            vlakken.push_back({kleur[0], kleur[1], kleur[2], rechthoek[0], rechthoek[1],
                               rechthoek[2], rechthoek[3]});
        }
        getallen.clear();
    }
    return vlakken;
}

nlohmann::json PdfBestand::structuur() const {
    return nlohmann::json::parse(
        voer_uit("qpdf --json=2 --json-key=pages --json-key=qpdf " + aangehaald(pad_)));
}

std::string PdfBestand::stroom(int object) const {
    return voer_uit("qpdf --show-object=" + std::to_string(object) + " --filtered-stream-data " +
                    aangehaald(pad_));
}

Woord vind(const std::vector<Woord>& woorden, const std::string& tekst) {
    for (const auto& w : woorden) {
        if (w.tekst == tekst) return w;
    }
    ADD_FAILURE() << "woord niet gevonden: " << tekst;
    // ADD_FAILURE does not stop the test, so the caller gets positions of -1 to go on with.
    return {tekst, -1, -1, -1};
}

// Counts without overlap, since the search resumes behind each match. deel must not be empty: the
// position would then never advance.
std::size_t aantal(const std::string& tekst, const std::string& deel) {
    std::size_t n = 0;
    for (auto pos = tekst.find(deel); pos != std::string::npos;
         pos = tekst.find(deel, pos + deel.size()))
        ++n;
    return n;
}

}  // namespace pdf_lezen
