/*
 * Turns a CommandFout into text: voorvoegsel picks a fixed prefix by kind and tekstvorm puts the
 * detail behind it. The stream operator writes that same string, so both ways of printing an error
 * agree.
 */
#include "velmo_quickscan/commands/command_fout.hpp"

#include <ostream>

#include "velmo_quickscan/commands/scan_command.hpp"

namespace velmo_quickscan {

namespace {

// A prefix that ends in a colon and a space counts on a detail to follow. One that ends without
// them, such as that of RapportVergrendeling, is a full message by itself.
std::string_view voorvoegsel(CommandFoutSoort soort) {
    switch (soort) {
        case CommandFoutSoort::OngeldigArgument:
            return "ongeldig argument ";
        case CommandFoutSoort::OnbekendCommand:
            return "command ";
        case CommandFoutSoort::ResourceMapOntbreekt:
            return "resource_dir niet beschikbaar: ";
        case CommandFoutSoort::ScanMislukt:
            // The detail is the whole message here.
            return "";
        case CommandFoutSoort::ScanTaakOnderbroken:
            return "Scan-taak onderbroken: ";
        case CommandFoutSoort::ScanGeannuleerd:
            return geannuleerd_antwoord;
        case CommandFoutSoort::RapportPdf:
            return "VELMO-RAPPORT-003: PDF-generatie mislukt: ";
        case CommandFoutSoort::RapportMapAanmaken:
            return "VELMO-RAPPORT-004: map aanmaken mislukt: ";
        case CommandFoutSoort::RapportSchrijven:
            return "VELMO-RAPPORT-005: schrijven naar schijf mislukt: ";
        case CommandFoutSoort::RapportVergrendeling:
            return "VELMO-RAPPORT-006: state vergrendeling mislukt";
        case CommandFoutSoort::RapportGeenResultaten:
            // Gives just the code, so the detail has to carry the explanation.
            return "VELMO-RAPPORT-007: ";
        case CommandFoutSoort::RapportRulesetLezen:
            return "VELMO-RAPPORT-008: ruleset lezen mislukt: ";
        case CommandFoutSoort::RapportRulesetJson:
            return "VELMO-RAPPORT-009: ";
        case CommandFoutSoort::RapportOpenen:
            return "Rapport openen mislukt: ";
        case CommandFoutSoort::BeoordelingOpenen:
            return "Beoordeling openen mislukt: ";
        case CommandFoutSoort::BeoordelingOpslaan:
            return "Beoordeling opslaan mislukt: ";
        case CommandFoutSoort::BeoordelingVergrendeling:
            return "Beoordeling niet beschikbaar: state vergrendeling mislukt";
        case CommandFoutSoort::Tussenstand:
            return "Tussenstand bewaren mislukt: ";
        case CommandFoutSoort::RegisterOpslaan:
            return "Verwerkingsregister opslaan mislukt: ";
        case CommandFoutSoort::UpdateVerificatie:
            return "VELMO-UPDATE-001: ";
        case CommandFoutSoort::UpdateManifestOphalen:
            // Shares its code with the parse error below; the words after it tell the two apart.
            return "VELMO-UPDATE-003: manifest ophalen mislukt: ";
        case CommandFoutSoort::UpdateManifestParseren:
            return "VELMO-UPDATE-003: manifest parseren mislukt: ";
    }
    // A value without a case above gets no prefix, which leaves the detail as the text.
    return "";
}

}  // namespace

// An OngeldigArgument with the detail "'invoer' voor command 'x': ontbreekt" gives "ongeldig
// argument 'invoer' voor command 'x': ontbreekt".
std::string tekstvorm(const CommandFout& fout) {
    std::string tekst{voorvoegsel(fout.soort)};
    tekst += fout.detail;
    // This kind has text on both sides of its detail: "x" becomes "command x not found".
    if (fout.soort == CommandFoutSoort::OnbekendCommand) tekst += " not found";
    return tekst;
}

std::ostream& operator<<(std::ostream& uit, const CommandFout& fout) {
    return uit << tekstvorm(fout);
}

}  // namespace velmo_quickscan
