/* ---------- page load ---------- */

// A card added from the keyboard takes focus, so the user goes on where the new answers are.
function focusNieuweKaart(lijstId) {
  $(lijstId).lastElementChild.querySelector("input, select").focus();
}

function koppelBediening() {
  const bij = (id, soort, actie) => $(id).addEventListener(soort, actie);
  bij("kaart_quick_scan", "click", () => kiesScanModus("quick_scan"));
  bij("kaart_quick_scan_met_documentcontrole", "click", () => kiesScanModus("quick_scan_met_documentcontrole"));
  bij("knop_systeem_toevoegen", "click", () => { voegDataopslagToe(); focusNieuweKaart("dataopslag_items"); });
  bij("knop_document_toevoegen", "click", () => { voegDocumentToe(); focusNieuweKaart("documenten_items"); });
  bij("rapport_opslag_locatie", "input", mapGetypt);
  bij("knop_bladeren", "click", kiesRapportMap);
  bij("knop_stoppen", "click", stopScan);
  bij("knop_rapport", "click", enkeleKlik(genereerRapport));
  bij("knop_rapport_openen", "click", enkeleKlik(openRapport));
  bij("knop_register", "click", enkeleKlik(() => bewaarRegister($("knop_register"))));
  bij("knop_antwoorden_wijzigen", "click", enkeleKlik(antwoordenWijzigen));
  bij("knop_nieuwe_scan", "click", (e) => { if (e.detail <= 1) vraagNieuweScan(e); });
  bij("knop_nieuw", "click", (e) => { if (e.detail <= 1) vraagNieuweScan(e); });
  bij("knop_naar_resultaat", "click", enkeleKlik(naarLaatsteResultaat));
  bij("knop_nieuwe_scan_ja", "click", enkeleKlik(nieuweScan));
  bij("knop_nieuwe_scan_nee", "click", enkeleKlik(annuleerNieuweScan));
  bij("knop_terug", "click", enkeleKlik(() => navigeer(-1)));
  bij("knop_verder", "click", enkeleKlik(() => navigeer(1)));
  // A held key's repeats do not press a button again.
  document.addEventListener("keydown", (e) => { if (e.repeat && e.target instanceof HTMLButtonElement) e.preventDefault(); }, true);
}

koppelBediening();
koppelBeoordeling();
bouwStapIndicator();
bouwVragen();
voegDataopslagToe();
toonStap(0);
markeerBewaard();
brug().event.listen("scan_voortgang", verwerkVoortgang);
biedTussenstandAan();
