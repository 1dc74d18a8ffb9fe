/*
 * Gives a test its own scratch folder: the constructor creates it, schrijf puts input files in it
 * and the destructor deletes it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TijdelijkeMap {
  public:
    TijdelijkeMap() {
        std::string sjabloon =
            (std::filesystem::temp_directory_path() / "velmo-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable string, and pad_ is taken
        // after the call.
        if (::mkdtemp(sjabloon.data()) == nullptr) {
            std::abort();
        }
        pad_ = sjabloon;
    }
    TijdelijkeMap(const TijdelijkeMap&) = delete;
    TijdelijkeMap& operator=(const TijdelijkeMap&) = delete;
    ~TijdelijkeMap() {
        std::error_code genegeerd;
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would end the program.
        std::filesystem::remove_all(pad_, genegeerd);
    }

    const std::filesystem::path& pad() const { return pad_; }
    std::filesystem::path operator/(const std::filesystem::path& naam) const { return pad_ / naam; }

    std::filesystem::path schrijf(std::string_view naam, std::string_view inhoud) const {
        const auto bestand = pad_ / naam;
        std::ofstream uit{bestand, std::ios::binary};
        uit.write(inhoud.data(), static_cast<std::streamsize>(inhoud.size()));
        return bestand;
    }

  private:
    std::filesystem::path pad_;
};
