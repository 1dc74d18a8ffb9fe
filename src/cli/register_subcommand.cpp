/*
 * Drafts a register of processing activities from INVOER and writes it as a spreadsheet. The
 * options are read first, then the contract is loaded and, for an assessment file, unwrapped. The
 * target is checked against INVOER before the register is drafted, built as a workbook in memory
 * and written. Usage and input errors give gebruiksfout, later failures register_mislukt.
 */
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "eigen_opties.hpp"
#include "invoer.hpp"
#include "subcommands.hpp"
#include "util/bestand.hpp"
#include "util/moment.hpp"
#include "verwerkingsregister/register.hpp"
#include "verwerkingsregister/spreadsheet.hpp"

namespace cli {

namespace {

struct RegisterOpties {
    std::string xlsx;
    std::string invoer;
};

std::expected<RegisterOpties, std::string> lees_register_opties(Argumenten argumenten) {
    auto opties = neem_doelbestand(argumenten, "--xlsx");
    if (!opties) {
        return std::unexpected(std::move(opties.error()));
    }
    auto& rest = opties->scan_argumenten;
    // Dropping a leading "--" lets INVOER itself start with dashes: {"--", "--in.json"} gives
    // "--in.json". Without it, "--in.json" is refused as an unknown option. Just the first
    // argument is examined, so {"in.json", "--x"} is reported as more than one INVOER.
    if (!rest.empty() && rest.front() == "--") {
        rest.erase(rest.begin());
    } else if (!rest.empty() && rest.front().starts_with("--")) {
        return std::unexpected("onbekende optie: " + std::string{rest.front()});
    }
    if (rest.empty()) {
        return std::unexpected("INVOER ontbreekt (een pad, of - voor standaardinvoer)");
    }
    if (rest.size() > 1) {
        return std::unexpected("meer dan één INVOER opgegeven");
    }
    return RegisterOpties{std::move(opties->pad), std::string{rest.front()}};
}

// The register would replace INVOER or land among the program's own data. Why, if so.
std::optional<std::string> eigen_doel(const RegisterOpties& opties) {
    std::vector<std::filesystem::path> gelezen;
    // "-" stands for standard input, so there is no file that the register could replace.
    if (opties.invoer != "-") {
        gelezen.emplace_back(opties.invoer);
    }
    return weigering_doelbestand("--xlsx", opties.xlsx, gelezen);
}

// Hands the status back so that a caller can report and return in one statement.
int meld(int status, const std::string& bericht) {
    std::cerr << "velmo_quickscan_cli register: " << bericht << '\n';
    return status;
}

}  // namespace

int register_subcommand(Argumenten argumenten) {
    const auto opties = lees_register_opties(argumenten);
    if (!opties) {
        return meld(gebruiksfout, opties.error() + "\ngebruik: velmo_quickscan_cli " +
                                      std::string{register_gebruik});
    }
    auto contract = lees_contract(opties->invoer);
    // An error from either step stays in `contract` and is reported by the one check below.
    if (contract) {
        contract = contract_uit_invoer(std::move(*contract), opties->invoer);
    }
    if (!contract) {
        return meld(gebruiksfout, contract.error());
    }
    if (const auto weigering = eigen_doel(*opties)) {
        return meld(gebruiksfout, *weigering);
    }
    const auto register_ = verwerkingsregister::stel_register_op(*contract);
    if (!register_) {
        return meld(register_mislukt, register_.error());
    }
    // The local calendar date of today.
    const auto datum = util::schrijf_rfc3339_lokaal(std::chrono::system_clock::now()).substr(0, 10);
    const auto werkboek = verwerkingsregister::als_xlsx(*register_, datum);
    if (!werkboek) {
        return meld(register_mislukt, werkboek.error());
    }
    // Writing comes last, with the workbook complete in memory, so a failure to draft or build it
    // never gets as far as the target file.
    if (auto geschreven = util::vervang_bestand(opties->xlsx, *werkboek); !geschreven) {
        return meld(register_mislukt, "register niet geschreven: " + geschreven.error());
    }
    std::cout << opties->xlsx << '\n';
    return std::cout.flush() ? gelukt : register_mislukt;
}

}  // namespace cli
