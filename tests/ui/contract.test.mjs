import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  startBrowser, openPagina, verder, jaNee, kiesModus, vulOrganisatie, vulSysteem, vulToegang,
  naarOverzicht, naarOrganisatorisch, vulOrganisatorisch, kiesChips, aanroepen, huidigScherm, melding, terug,
  veldMeldingen,
} from "./harness.mjs";
import { VRAGENTABEL, volledigContract } from "./contract_aanvullen.mjs";

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser.sluit(); });

// 15 January 2025, 08:30:12.345 UTC; the browser runs in Europe/Amsterdam (UTC+1).
const MOMENT = new Date("2025-01-15T08:30:12.345Z");

async function verstuurdContract(page) {
  await page.click("#knop_verder");
  const scans = await aanroepen(page, "voer_scan_uit_command");
  assert.equal(scans.length, 1);
  assert.deepEqual(Object.keys(scans[0].args), ["invoer"]);
  assert.deepEqual(Object.keys(scans[0].args.invoer), ["invoercontract"]);
  return scans[0].args.invoer.invoercontract;
}

// The last part of the field of every question of the table that `filter` takes, in table order.
const veldenVan = (filter) => VRAGENTABEL.vragen.filter(filter).map((v) => v.veld.split(".").pop());

const TOPLEVEL = ["metadata", "scan_configuratie", "organisatie", "dataopslag", "toegangsrechten", "organisatorisch", "rapport_opslag_locatie", "rapport_bestandsnaam"];

test("a fully answered extended wizard gives every field its answer", async () => {
  const page = await openPagina(browser.context, { klok: MOMENT });
  await kiesModus(page, "quick_scan_met_documentcontrole");
  await verder(page);
  await vulOrganisatie(page, { naam: " Zorggroep 't Anker ", sbi: "overig_handmatig", medewerkers: "251_plus", buitenEer: true, overheid: true, rol: "beide" });
  await page.fill("#sbi_code_handmatig_omschrijving", "Thuiszorg in Aken");
  await page.fill("#uitgevoerd_door", "A. de Vries");
  await verder(page);

  await vulSysteem(page, 0, {
    naam: "ECD", land: "de", type: "eu_cloud", verwerker: "Zorgsoft GmbH",
    categorieen: ["gezondheidsgegevens", "bsn", "naam_adres_woonplaats"], betrokkenen: ["patienten_clienten", "medewerkers"],
    aantal: "1000_tot_10000", art9: "zorg", bsnWet: true, bewaartermijn: "10_jaar", grondslag: "toestemming", toestemming: false,
  });
  await jaNee(page, "ds0_encryptie_in_transit", false);
  await page.click("text=+ Systeem toevoegen");
  await vulSysteem(page, 1, {
    naam: "Salaris", rolSysteem: "opdracht", land: "us", type: "non_eu_cloud", provider: "aws", categorieen: ["camerabeelden"], betrokkenen: ["medewerkers"],
    aantal: "weet_niet", waarborg: "weet_niet", bewaartermijn: "wettelijke_termijn", grondslag: "wettelijke_verplichting",
  });
  await verder(page);

  await vulToegang(page, { review: "halfjaarlijks" });
  await jaNee(page, "mfa_verplicht", false);
  await verder(page);

  await jaNee(page, "dpo_aangesteld", true);
  await jaNee(page, "verwerkingsregister_aanwezig", true);
  await page.fill("#verwerkingsregister_laatst_bijgewerkt", "2025-01-15");
  await jaNee(page, "privacybeleid_aanwezig", true);
  await jaNee(page, "datalekprocedure_aanwezig", false);
  await page.selectOption("#dpia_uitgevoerd_indien_nodig", "niet_van_toepassing");
  await jaNee(page, "leverancier_beveiligingsbeoordeling", true);
  const rechten = ["verwijder", "inzage", "rectificatie", "beperkings", "overdraagbaarheids", "bezwaar"];
  for (const [i, r] of rechten.entries()) {
    await jaNee(page, r + "procedure_aanwezig", true);
    await jaNee(page, r + "procedure_gedocumenteerd", i % 2 === 0);
  }
  await jaNee(page, "kennisgevingsplicht_nagekomen", true);
  await jaNee(page, "geautomatiseerde_besluitvorming_van_toepassing", true);
  await jaNee(page, "geautomatiseerde_besluitvorming_procedure_aanwezig", true);
  await jaNee(page, "geautomatiseerde_besluitvorming_gedocumenteerd", false);
  await jaNee(page, "direct_marketing", true);
  await jaNee(page, "grootschalige_monitoring", false);
  await verder(page);

  await page.click("text=+ Document toevoegen");
  await page.selectOption("#doc0_document_type", "verwerkingsregister");
  await page.fill("#doc0_bestandsnaam", "register.xlsx");
  await page.fill("#doc0_bestandspad", "/srv/docs/register.xlsx");
  await page.click("text=+ Document toevoegen");
  await verder(page);

  await page.fill("#rapport_opslag_locatie", "/home/anna/Rapporten");
  const contract = await verstuurdContract(page);

  assert.deepEqual(Object.keys(contract), TOPLEVEL);
  assert.deepEqual(contract, volledigContract({
    metadata: {
      scan_id: "QS-" + MOMENT.getTime(),
      product: "orlenta_velmo_quickscan",
      scan_modus: "quick_scan_met_documentcontrole",
      datum_tijd: "2025-01-15T08:30:12.345Z",
      uitgevoerd_door: "A. de Vries",
    },
    scan_configuratie: {
      scan_modus: "quick_scan_met_documentcontrole",
      geschatte_doorlooptijd: null,
      deep_dive_documenten: [
        { document_type: "verwerkingsregister", bestandsnaam: "register.xlsx", bestandspad: "/srv/docs/register.xlsx" },
        { document_type: "", bestandsnaam: "", bestandspad: "" },
      ],
    },
    organisatie: {
      organisatie_naam: " Zorggroep 't Anker ",
      kvk_nummer: "12345678",
      sbi_code: "overig_handmatig",
      sbi_code_handmatig_omschrijving: "Thuiszorg in Aken",
      aantal_medewerkers: "251_plus",
      verwerkingen_buiten_eer: true,
      overheidsinstantie: true,
      rol: "beide",
    },
    // Hidden and "Weet ik niet" answers go in their unanswered form.
    dataopslag: [
      {
        systeem_naam: "ECD", verwerkingsrol: "eigen", locatie_land: "de", opslagtype: "eu_cloud", cloud_provider: "hetzner",
        verwerker_naam: "Zorgsoft GmbH", verwerkersovereenkomst_aanwezig: true,
        categorie_gegevens: ["gezondheidsgegevens", "bsn", "naam_adres_woonplaats"], soorten_betrokkenen: ["patienten_clienten", "medewerkers"],
        aantal_betrokkenen: "1000_tot_10000", uitzondering_art9: "zorg", bsn_wettelijke_grondslag: true, bewaartermijn: "10_jaar",
        encryptie_at_rest: true, encryptie_in_transit: false, verwerkingsgrondslag: "toestemming", toestemming_aantoonbaar: false,
      },
      {
        systeem_naam: "Salaris", verwerkingsrol: "opdracht", locatie_land: "us", opslagtype: "non_eu_cloud", cloud_provider: "aws",
        verwerkersovereenkomst_aanwezig: true, categorie_gegevens: ["camerabeelden"], soorten_betrokkenen: ["medewerkers"], stelselmatig_volgen: false,
        bewaartermijn: "wettelijke_termijn", encryptie_at_rest: true, encryptie_in_transit: true, verwerkingsgrondslag: "wettelijke_verplichting",
      },
    ],
    toegangsrechten: {
      rbac_geimplementeerd: true, least_privilege_toegepast: true, mfa_verplicht: false, toegangslog_aanwezig: true,
      periodieke_toegangsreview: "halfjaarlijks",
    },
    organisatorisch: {
      dpo_aangesteld: true,
      verwerkingsregister_aanwezig: true,
      verwerkingsregister_laatst_bijgewerkt: "2025-01-15T00:00:00Z",
      privacybeleid_aanwezig: true,
      datalekprocedure_aanwezig: false,
      dpia_uitgevoerd_indien_nodig: "niet_van_toepassing",
      leverancier_beveiligingsbeoordeling: true,
      verwijderprocedure_aanwezig: true,
      verwijderprocedure_gedocumenteerd: true,
      inzageprocedure_aanwezig: true,
      inzageprocedure_gedocumenteerd: false,
      rectificatieprocedure_aanwezig: true,
      rectificatieprocedure_gedocumenteerd: true,
      beperkingsprocedure_aanwezig: true,
      beperkingsprocedure_gedocumenteerd: false,
      kennisgevingsplicht_nagekomen: true,
      overdraagbaarheidsprocedure_aanwezig: true,
      overdraagbaarheidsprocedure_gedocumenteerd: true,
      bezwaarprocedure_aanwezig: true,
      bezwaarprocedure_gedocumenteerd: false,
      geautomatiseerde_besluitvorming_van_toepassing: true,
      geautomatiseerde_besluitvorming_procedure_aanwezig: true,
      geautomatiseerde_besluitvorming_gedocumenteerd: false,
      direct_marketing: true,
      grootschalige_monitoring: false,
    },
    rapport_opslag_locatie: "/home/anna/Rapporten",
    rapport_bestandsnaam: "/home/anna/Rapporten/velmo_quickscan_Zorggroep_t_Anker_20250115_093012.pdf",
  }));
  // Key order within the records follows the question table.
  assert.deepEqual(Object.keys(contract.organisatorisch), veldenVan((v) => v.veld.startsWith("organisatorisch.")));
  assert.deepEqual(Object.keys(contract.dataopslag[0]), veldenVan((v) => v.reeks === "dataopslag"));
});

test("a minimally answered quick scan sends every unanswered field in its fixed form", async () => {
  const page = await openPagina(browser.context, { klok: MOMENT });
  await naarOverzicht(page, "quick_scan");
  await page.fill("#rapport_opslag_locatie", "/tmp/r");
  const c = await verstuurdContract(page);
  assert.deepEqual(Object.keys(c), TOPLEVEL);
  assert.deepEqual(c.scan_configuratie, { scan_modus: "quick_scan", geschatte_doorlooptijd: null, deep_dive_documenten: [] });
  assert.equal(c.metadata.scan_modus, "quick_scan");
  // Every shown yes/no answered "Nee"; a question not asked goes in its unanswered form.
  const rechten = ["verwijder", "inzage", "rectificatie", "beperkings", "overdraagbaarheids", "bezwaar"];
  const verwacht = volledigContract({
    organisatie: {
      organisatie_naam: "Bakkerij De Korenschoof B.V.", kvk_nummer: "12345678", sbi_code: "10",
      aantal_medewerkers: "11_50", verwerkingen_buiten_eer: false, overheidsinstantie: false, rol: "verwerkingsverantwoordelijke",
    },
    dataopslag: [{
      systeem_naam: "CRM-systeem", locatie_land: "nl", opslagtype: "saas", verwerkersovereenkomst_aanwezig: true,
      categorie_gegevens: ["contactgegevens"], soorten_betrokkenen: ["klanten"], bewaartermijn: "2_jaar",
      encryptie_at_rest: true, encryptie_in_transit: true, verwerkingsgrondslag: "overeenkomst",
    }],
    organisatorisch: {
      dpo_aangesteld: false, verwerkingsregister_aanwezig: false, privacybeleid_aanwezig: false, datalekprocedure_aanwezig: false,
      dpia_uitgevoerd_indien_nodig: "niet_van_toepassing", leverancier_beveiligingsbeoordeling: false,
      ...Object.fromEntries(rechten.map((r) => [r + "procedure_aanwezig", false])),
      kennisgevingsplicht_nagekomen: false, geautomatiseerde_besluitvorming_van_toepassing: false, direct_marketing: false,
    },
  });
  assert.deepEqual(c.organisatie, verwacht.organisatie);
  assert.deepEqual(c.dataopslag, verwacht.dataopslag);
  assert.deepEqual(c.organisatorisch, verwacht.organisatorisch);
  // Key order follows the question table.
  assert.deepEqual(Object.keys(c.organisatorisch), await page.evaluate(() =>
    VRAGEN.filter((v) => v.stap === "organisatorisch").map((v) => v.veld.split(".")[1])));
  assert.equal(c.rapport_bestandsnaam, "/tmp/r/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf");
});

test("documents entered before switching to the quick scan are still sent", async () => {
  const page = await openPagina(browser.context);
  await kiesModus(page, "quick_scan_met_documentcontrole");
  await page.evaluate(() => toonStap(5));
  await page.click("text=+ Document toevoegen");
  await page.fill("#doc0_bestandspad", "/srv/beleid.pdf");
  await page.evaluate(() => toonStap(0));
  await naarOverzicht(page, "quick_scan");
  await page.fill("#rapport_opslag_locatie", "/tmp");
  const c = await verstuurdContract(page);
  assert.deepEqual(c.scan_configuratie.deep_dive_documenten, [{ document_type: "", bestandsnaam: "", bestandspad: "/srv/beleid.pdf" }]);
});

// The file dialog fills the card it was opened from; closing it changes nothing, and a card
// removed meanwhile is not brought back.
test("Bladeren… on a document card fills its path and name from the file chosen", async () => {
  const page = await openPagina(browser.context);
  await kiesModus(page, "quick_scan_met_documentcontrole");
  await page.evaluate(() => toonStap(5));
  await page.click("text=+ Document toevoegen");
  await page.click("text=+ Document toevoegen");
  await page.fill("#doc0_bestandspad", "/eigen/pad.pdf");
  const bladeren = (i) => page.locator("#documenten_items .item_kaart").nth(i).locator("button", { hasText: "Bladeren…" }).click();
  const documenten = () => page.evaluate(() => bouwInvoercontract().scan_configuratie.deep_dive_documenten);

  await page.evaluate(() => window.__test.zetDialoog("/home/anna/Documenten/privacy beleid 2026.pdf"));
  await bladeren(1);
  await page.waitForFunction(() => document.getElementById("doc1_bestandspad").value !== "");
  assert.deepEqual(await aanroepen(page, "dialog.open"), [{ cmd: "dialog.open", args: { directory: false, title: "Document kiezen" } }]);
  assert.equal(await page.inputValue("#doc1_bestandsnaam"), "privacy beleid 2026.pdf");
  assert.equal(await page.inputValue("#doc1_bestandspad"), "/home/anna/Documenten/privacy beleid 2026.pdf");
  assert.deepEqual(await documenten(), [
    { document_type: "", bestandsnaam: "", bestandspad: "/eigen/pad.pdf" },
    { document_type: "", bestandsnaam: "privacy beleid 2026.pdf", bestandspad: "/home/anna/Documenten/privacy beleid 2026.pdf" },
  ]);

  await page.evaluate(() => window.__test.zetDialoog(null));
  await bladeren(0);
  await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
  assert.equal(await page.inputValue("#doc0_bestandspad"), "/eigen/pad.pdf");

  await page.evaluate(() => window.__test.zetDialoog("wacht"));
  await bladeren(0);
  await page.waitForFunction(() => window.__test.open["dialog.open"] !== undefined);
  await page.locator("#documenten_items .item_kaart").first().locator("button", { hasText: "Verwijderen" }).click();
  await page.evaluate(() => window.__test.open["dialog.open"].ok("/laat/gekozen.pdf"));
  await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
  assert.deepEqual((await documenten()).map((d) => d.bestandspad), ["/home/anna/Documenten/privacy beleid 2026.pdf"]);
  assert.deepEqual(page.scriptFouten, []);
});

test("the register date: DD-MM-JJJJ and JJJJ-MM-DD, with one-digit days and months, become midnight UTC, other text is refused on step 5", async () => {
  const page = await openPagina(browser.context);
  await naarOrganisatorisch(page);
  await jaNee(page, "verwerkingsregister_aanwezig", true);
  await vulOrganisatorisch(page);
  const leeg = { tekst: "Beantwoord de vraag „Verwerkingsregister laatst bijgewerkt”.", soort: "waarschuwing" };
  const geweigerd = { tekst: "Vul bij het verwerkingsregister een geldige datum in, als DD-MM-JJJJ (bijvoorbeeld 3-11-2025) of JJJJ-MM-DD.", soort: "waarschuwing" };
  // The help below the field names the forms that are accepted.
  const uitleg = await page.evaluate(() => vraagMetId("verwerkingsregister_laatst_bijgewerkt").uitleg);
  for (const vorm of ["DD-MM-JJJJ", "JJJJ-MM-DD", "3-1-2025"]) assert.ok(uitleg.includes(vorm), vorm);
  for (const [getypt, verwacht] of [
    ["2025-01-15", "2025-01-15T00:00:00Z"],
    ["15-01-2025", "2025-01-15T00:00:00Z"],
    ["29-02-2024", "2024-02-29T00:00:00Z"],
    [" 2025-01-15 ", "2025-01-15T00:00:00Z"],
    ["", leeg],
    ["   ", leeg],
    ["2025-02-30", geweigerd],
    ["31-04-2025", geweigerd],
    ["2025-13-01", geweigerd],
    ["15/01/2025", geweigerd],
    ["3-11-2025", "2025-11-03T00:00:00Z"],
    ["5-1-2025", "2025-01-05T00:00:00Z"],
    ["2025-1-5", "2025-01-05T00:00:00Z"],
    ["123-1-2025", geweigerd],
    ["31-4-2025", geweigerd],
    ["2025-01-15T08:00:00+01:00", geweigerd],
    ["vorige week", geweigerd],
  ]) {
    await page.fill("#verwerkingsregister_laatst_bijgewerkt", getypt);
    await verder(page);
    if (verwacht === geweigerd || verwacht === leeg) {
      assert.deepEqual((await veldMeldingen(page)).map(([, tekst]) => ({ tekst, soort: "waarschuwing" })), [verwacht], JSON.stringify(getypt));
      assert.equal(await huidigScherm(page), "scherm4");
    } else {
      assert.equal(await huidigScherm(page), "scherm6", JSON.stringify(getypt));
      assert.equal(await page.evaluate(() => bouwInvoercontract().organisatorisch.verwerkingsregister_laatst_bijgewerkt), verwacht, JSON.stringify(getypt));
      await terug(page);
    }
  }
  await jaNee(page, "verwerkingsregister_aanwezig", false);
  await verder(page);
  assert.equal(await huidigScherm(page), "scherm6", "a hidden date is not checked");
});

const contract = (page) => page.evaluate(() => bouwInvoercontract());
const gekozenKnop = (page, sleutel) => page.$$eval(`[aria-labelledby="lbl_${sleutel}"] button.gekozen`, (b) => b.map((x) => x.textContent));

// Each case answers a follow-up question, hides it, shows it again: hidden it goes as unanswered,
// shown again it carries the kept answer.
const volgvragen = [
  {
    naam: "a right's documented question, next to the always asked notification question",
    stap: 4,
    beantwoord: async (p) => {
      await jaNee(p, "inzageprocedure_aanwezig", true);
      await jaNee(p, "inzageprocedure_gedocumenteerd", true);
      await jaNee(p, "kennisgevingsplicht_nagekomen", false);
    },
    verberg: (p) => jaNee(p, "inzageprocedure_aanwezig", false),
    toon: (p) => jaNee(p, "inzageprocedure_aanwezig", true),
    lees: (c) => [c.organisatorisch.inzageprocedure_gedocumenteerd, c.organisatorisch.kennisgevingsplicht_nagekomen],
    beantwoordt: [true, false], verborgen: [null, false],
  },
  {
    naam: "the automated-decision details",
    stap: 4,
    beantwoord: async (p) => {
      await jaNee(p, "geautomatiseerde_besluitvorming_van_toepassing", true);
      await jaNee(p, "geautomatiseerde_besluitvorming_procedure_aanwezig", true);
      await jaNee(p, "geautomatiseerde_besluitvorming_gedocumenteerd", false);
    },
    verberg: (p) => jaNee(p, "geautomatiseerde_besluitvorming_van_toepassing", false),
    toon: (p) => jaNee(p, "geautomatiseerde_besluitvorming_van_toepassing", true),
    lees: (c) => [c.organisatorisch.geautomatiseerde_besluitvorming_procedure_aanwezig, c.organisatorisch.geautomatiseerde_besluitvorming_gedocumenteerd],
    beantwoordt: [true, false], verborgen: [null, null],
  },
  {
    naam: "the register date",
    stap: 4,
    beantwoord: async (p) => { await jaNee(p, "verwerkingsregister_aanwezig", true); await p.fill("#verwerkingsregister_laatst_bijgewerkt", "15-01-2025"); },
    verberg: (p) => jaNee(p, "verwerkingsregister_aanwezig", false),
    toon: (p) => jaNee(p, "verwerkingsregister_aanwezig", true),
    lees: (c) => c.organisatorisch.verwerkingsregister_laatst_bijgewerkt,
    beantwoordt: "2025-01-15T00:00:00Z", verborgen: null,
  },
  {
    naam: "the manual sector text",
    stap: 1,
    beantwoord: async (p) => { await p.selectOption("#sbi_code", "overig_handmatig"); await p.fill("#sbi_code_handmatig_omschrijving", "Bakkerij in Gent"); },
    verberg: (p) => p.selectOption("#sbi_code", "62"),
    toon: (p) => p.selectOption("#sbi_code", "overig_handmatig"),
    lees: (c) => c.organisatie.sbi_code_handmatig_omschrijving,
    beantwoordt: "Bakkerij in Gent", verborgen: null,
  },
  {
    naam: "the cloud provider when the storage type is not cloud",
    stap: 2,
    beantwoord: async (p) => { await p.selectOption("#ds0_opslagtype", "eu_cloud"); await p.selectOption("#ds0_cloud_provider", "hetzner"); },
    verberg: (p) => p.selectOption("#ds0_opslagtype", "saas"),
    toon: (p) => p.selectOption("#ds0_opslagtype", "non_eu_cloud"),
    lees: (c) => c.dataopslag[0].cloud_provider,
    beantwoordt: "hetzner", verborgen: "",
  },
  {
    naam: "the consent question when the basis is not consent",
    stap: 2,
    beantwoord: async (p) => { await p.selectOption("#ds0_verwerkingsgrondslag", "toestemming"); await jaNee(p, "ds0_toestemming_aantoonbaar", true); },
    verberg: (p) => p.selectOption("#ds0_verwerkingsgrondslag", "overeenkomst"),
    toon: (p) => p.selectOption("#ds0_verwerkingsgrondslag", "toestemming"),
    lees: (c) => c.dataopslag[0].toestemming_aantoonbaar,
    beantwoordt: true, verborgen: null,
  },
  {
    naam: "the encryption questions for paper",
    stap: 2,
    beantwoord: async (p) => { await p.selectOption("#ds0_opslagtype", "eigen_server"); await jaNee(p, "ds0_encryptie_at_rest", true); await jaNee(p, "ds0_encryptie_in_transit", false); },
    verberg: (p) => p.selectOption("#ds0_opslagtype", "papier"),
    toon: (p) => p.selectOption("#ds0_opslagtype", "eigen_server"),
    lees: (c) => [c.dataopslag[0].encryptie_at_rest, c.dataopslag[0].encryptie_in_transit],
    beantwoordt: [true, false], verborgen: [null, null],
  },
  {
    naam: "the processor agreement without a processor",
    stap: 2,
    beantwoord: async (p) => { await p.selectOption("#ds0_opslagtype", "saas"); await jaNee(p, "ds0_verwerkersovereenkomst_aanwezig", true); },
    verberg: (p) => p.selectOption("#ds0_opslagtype", "eigen_server"),
    toon: (p) => p.fill("#ds0_verwerker_naam", "Hostingbedrijf B.V."),
    lees: (c) => c.dataopslag[0].verwerkersovereenkomst_aanwezig,
    beantwoordt: true, verborgen: null,
  },
  // An organisation that is both says per system for whom it processes; the rights of data
  // subjects are its own to handle only where some system is its own.
  ...(() => {
    const opStap = (i, actie) => async (p) => { await p.evaluate((n) => toonStap(n), i); await actie(p); };
    const rol = (waarde) => opStap(1, (p) => p.selectOption("#rol", waarde));
    const systeemrol = (waarde) => opStap(2, (p) => p.selectOption("#ds0_verwerkingsrol", waarde));
    const terug = (i, actie) => async (p) => { await actie(p); await p.evaluate((n) => toonStap(n), i); };
    return [
      {
        naam: "the system's own role, only when the organisation is both",
        stap: 2, blok: "vraag_ds0_verwerkingsrol",
        beantwoord: terug(2, async (p) => { await rol("beide")(p); await systeemrol("opdracht")(p); }),
        verberg: terug(2, rol("verwerkingsverantwoordelijke")), toon: terug(2, rol("beide")),
        lees: (c) => c.dataopslag[0].verwerkingsrol, beantwoordt: "opdracht", verborgen: null,
      },
      {
        naam: "the rights when every system is held for a client",
        stap: 4,
        beantwoord: terug(4, async (p) => { await rol("beide")(p); await systeemrol("eigen")(p); await opStap(4, (q) => jaNee(q, "inzageprocedure_aanwezig", true))(p); }),
        verberg: terug(4, systeemrol("opdracht")), toon: terug(4, systeemrol("eigen")),
        lees: (c) => c.organisatorisch.inzageprocedure_aanwezig, beantwoordt: true, verborgen: null,
      },
    ];
  })(),
  ...[
    ["the transfer safeguard outside the EEA", "doorgifte_waarborg",
      async (p) => { await p.selectOption("#ds0_locatie_land", "us"); await p.selectOption("#ds0_doorgifte_waarborg", "scc"); },
      (p) => p.selectOption("#ds0_locatie_land", "overig_eer"), (p) => p.selectOption("#ds0_locatie_land", "overig_niet_eer"), "scc", null],
    ["the special-data exception", "uitzondering_art9",
      async (p) => { await kiesChips(p, "ds0_categorie_gegevens", ["gezondheidsgegevens"]); await p.selectOption("#ds0_uitzondering_art9", "zorg"); },
      (p) => kiesChips(p, "ds0_categorie_gegevens", ["gezondheidsgegevens"]), (p) => kiesChips(p, "ds0_categorie_gegevens", ["bijzondere_persoonsgegevens"]), "zorg", null],
    ["the BSN basis", "bsn_wettelijke_grondslag",
      async (p) => { await kiesChips(p, "ds0_categorie_gegevens", ["bsn"]); await jaNee(p, "ds0_bsn_wettelijke_grondslag", false); },
      (p) => kiesChips(p, "ds0_categorie_gegevens", ["bsn"]), (p) => kiesChips(p, "ds0_categorie_gegevens", ["bsn"]), false, null],
    ["the number of people", "aantal_betrokkenen",
      async (p) => { await kiesChips(p, "ds0_categorie_gegevens", ["contactgegevens", "locatiegegevens"]); await p.selectOption("#ds0_aantal_betrokkenen", "meer_dan_10000"); },
      (p) => kiesChips(p, "ds0_categorie_gegevens", ["locatiegegevens"]), (p) => kiesChips(p, "ds0_categorie_gegevens", ["strafrechtelijke_gegevens"]), "meer_dan_10000", null],
  ].map(([naam, id, beantwoord, verberg, toon, beantwoordt, verborgen]) => ({
    naam, stap: 2, blok: "vraag_ds0_" + id, beantwoord, verberg, toon, lees: (c) => c.dataopslag[0][id], beantwoordt, verborgen,
  })),
  // Step 5 questions that follow what the systems hold.
  ...[
    ["large-scale monitoring", "grootschalige_monitoring", null,
      (p) => kiesChips(p, "ds0_categorie_gegevens", ["camerabeelden"]),
      (p) => kiesChips(p, "ds0_categorie_gegevens", ["camerabeelden"]), (p) => kiesChips(p, "ds0_categorie_gegevens", ["gedragsgegevens"])],
    ["direct marketing", "direct_marketing", null,
      (p) => kiesChips(p, "ds0_categorie_gegevens", ["contactgegevens"]),
      (p) => kiesChips(p, "ds0_categorie_gegevens", ["contactgegevens"]), (p) => kiesChips(p, "ds0_categorie_gegevens", ["naam_adres_woonplaats"])],
    ["the supplier review", "leverancier_beveiligingsbeoordeling", false,
      (p) => p.selectOption("#ds0_opslagtype", "saas"),
      (p) => p.selectOption("#ds0_opslagtype", "eigen_server"), (p) => p.fill("#ds0_verwerker_naam", "Hoster B.V.")],
  ].map(([naam, id, verborgen, bron, weg, terugHaal]) => {
    const opStap = (i, actie) => async (p) => { await p.evaluate((n) => toonStap(n), 2); await actie(p); await p.evaluate((n) => toonStap(n), i); };
    return {
      naam, stap: 4, blok: "vraag_" + id,
      beantwoord: async (p) => { await opStap(4, bron)(p); await jaNee(p, id, true); },
      verberg: opStap(4, weg), toon: opStap(4, terugHaal),
      lees: (c) => c.organisatorisch[id], beantwoordt: true, verborgen,
    };
  }),
];

test("a hidden follow-up question goes as unanswered and shows its kept answer again", async (t) => {
  for (const v of volgvragen) {
    await t.test(v.naam, async () => {
      const page = await openPagina(browser.context);
      await page.evaluate((i) => toonStap(i), v.stap);
      const getoond = () => page.$eval("#" + v.blok, (b) => !b.hidden);
      if (v.blok) assert.equal(await getoond(), false, "not asked at first");
      await v.beantwoord(page);
      assert.deepEqual(v.lees(await contract(page)), v.beantwoordt, "answered");
      await v.verberg(page);
      assert.deepEqual(v.lees(await contract(page)), v.verborgen, "hidden");
      if (v.blok) assert.equal(await getoond(), false, "hidden");
      await v.toon(page);
      assert.deepEqual(v.lees(await contract(page)), v.beantwoordt, "shown again");
      if (v.blok) assert.equal(await getoond(), true, "shown again");
    });
  }
});

test("the processor agreement shows only with a processor, the encryption questions not for paper", async () => {
  const page = await openPagina(browser.context);
  await page.evaluate(() => toonStap(2));
  const getoond = async () => ({
    overeenkomst: await page.locator("#lbl_ds0_verwerkersovereenkomst_aanwezig").isVisible(),
    encryptie: await page.locator("#lbl_ds0_encryptie_at_rest").isVisible() && await page.locator("#lbl_ds0_encryptie_in_transit").isVisible(),
  });
  for (const [type, overeenkomst, encryptie] of [
    ["", false, true], ["eigen_server", false, true], ["eu_cloud", true, true], ["non_eu_cloud", true, true], ["saas", true, true], ["papier", false, false],
  ]) {
    await page.selectOption("#ds0_opslagtype", type);
    assert.deepEqual(await getoond(), { overeenkomst, encryptie }, type);
  }
  await page.locator("#ds0_verwerker_naam").pressSequentially("Archiefbeheer B.V.");
  assert.deepEqual(await getoond(), { overeenkomst: true, encryptie: false });
  assert.equal(await page.evaluate(() => document.activeElement.id), "ds0_verwerker_naam", "typing keeps the focus");
  await jaNee(page, "ds0_verwerkersovereenkomst_aanwezig", false);
  assert.deepEqual(await gekozenKnop(page, "ds0_verwerkersovereenkomst_aanwezig"), ["Nee"]);
  await page.fill("#ds0_verwerker_naam", "  ");
  assert.deepEqual(await getoond(), { overeenkomst: true, encryptie: false }, "a name of blanks still names a processor");
  await page.fill("#ds0_verwerker_naam", "");
  assert.deepEqual(await getoond(), { overeenkomst: false, encryptie: false });
});

test("the report file name: UTC date, local time, folder used unchanged", async (t) => {
  for (const [naam, moment, map, verwacht] of [
    ["example of the form", "2025-01-15T08:30:12Z", "/home/gebruiker/rapporten", "/home/gebruiker/rapporten/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf"],
    ["UTC date and local time on different days", "2025-01-15T23:30:12Z", "/r", "/r/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_003012.pdf"],
    ["summer time", "2025-07-01T21:05:09Z", "/r", "/r/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250701_230509.pdf"],
    ["trailing slash and blanks kept", "2025-01-15T08:30:12Z", " /mnt/data/ ", " /mnt/data/ /velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf"],
  ]) {
    await t.test(naam, async () => {
      const page = await openPagina(browser.context, { klok: new Date(moment) });
      await naarOverzicht(page);
      await page.fill("#rapport_opslag_locatie", map);
      assert.equal(await page.textContent("#rapport_bestandsnaam"), verwacht);
    });
  }
});

// The organisation's name in a form every file system takes, and never a way out of the folder.
test("the report file name carries the organisation's name in a safe form", async () => {
  const page = await openPagina(browser.context, { klok: MOMENT });
  const lang = "Stichting Voor Zeer Lange Namen En Nog Veel Meer Woorden";
  for (const [naam, verwacht] of [
    ["Bakkerij De Korenschoof B.V.", "velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf"],
    ["Café Ôlé & Zoë's", "velmo_quickscan_Cafe_Ole_Zoe_s_20250115_093012.pdf"],
    ["../../etc/passwd", "velmo_quickscan_etc_passwd_20250115_093012.pdf"],
    ["vq-2025_test", "velmo_quickscan_vq-2025_test_20250115_093012.pdf"],
    ["", "velmo_quickscan_20250115_093012.pdf"],
    ["  ...  ", "velmo_quickscan_20250115_093012.pdf"],
    ["日本語", "velmo_quickscan_20250115_093012.pdf"],
    [lang, "velmo_quickscan_" + lang.replaceAll(" ", "_").slice(0, 40) + "_20250115_093012.pdf"],
  ]) {
    assert.equal(await page.evaluate(([n]) => rapportBestandsnaam("/r", new Date(), n), [naam]), "/r/" + verwacht, naam);
  }
});

test("the overview derives the name from a placeholder folder and Bladeren fills the folder", async () => {
  const page = await openPagina(browser.context, { klok: MOMENT });
  assert.equal(await page.textContent("#rapport_bestandsnaam"), "Wordt automatisch gegenereerd na het kiezen van een map.");
  await naarOverzicht(page);
  assert.equal(await page.textContent("#rapport_bestandsnaam"), "/pad/nog/niet/gekozen/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf");

  await page.evaluate(() => window.__test.zetDialoog("/home/anna/Mijn rapporten"));
  await page.click("text=Bladeren");
  await page.waitForFunction(() => document.getElementById("rapport_opslag_locatie").value !== "");
  assert.deepEqual(await aanroepen(page, "dialog.open"), [{ cmd: "dialog.open", args: { directory: true, multiple: false, title: "Kies opslaglocatie voor het rapport" } }]);
  assert.equal(await page.inputValue("#rapport_opslag_locatie"), "/home/anna/Mijn rapporten");
  assert.equal(await page.textContent("#rapport_bestandsnaam"), "/home/anna/Mijn rapporten/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf");

  await page.clock.setFixedTime(new Date("2025-01-15T10:00:00Z"));
  await page.evaluate(() => window.__test.zetDialoog(null));
  await page.click("text=Bladeren");
  await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
  assert.equal(await page.inputValue("#rapport_opslag_locatie"), "/home/anna/Mijn rapporten");
  assert.equal(await page.textContent("#rapport_bestandsnaam"), "/home/anna/Mijn rapporten/velmo_quickscan_Bakkerij_De_Korenschoof_B_V_20250115_093012.pdf");
});

test("the overview shows the answers", async () => {
  const page = await openPagina(browser.context);
  await naarOverzicht(page, "quick_scan_met_documentcontrole");
  const rijen = () => page.$$eval("#overzicht_inhoud .rij", (r) => r.map((x) => [...x.children].map((c) => c.textContent)));
  assert.equal(await page.textContent("#overzicht_inhoud .badge"), "Type scan: Uitgebreide scan");
  assert.deepEqual(await page.$$eval("#overzicht_inhoud .acc_kop", (k) => k.map((x) => x.textContent)),
    ["Organisatie▾", "Dataopslag (1 item)▾", "Toegangsrechten▾", "Organisatorisch▾"]);
  const alle = await rijen();
  // Answers in words, each row with its link; questions not asked have no row.
  for (const rij of [
    ["Naam van je organisatie", "Bakkerij De Korenschoof B.V.", "Wijzigen"],
    ["Branche of sector", "Vervaardiging van voedingsmiddelen", "Wijzigen"],
    ["Aantal medewerkers", "11–50 medewerkers", "Wijzigen"],
    ["Verwerkingen buiten de EER", "Nee", "Wijzigen"],
    ["Rol van je organisatie", await page.evaluate(() => optiesVan(vraagMetId("rol"))[0][2]), "Wijzigen"],
    ["Systeem 1: Land van opslag", "Nederland", "Wijzigen"],
    ["Systeem 1: Opslagtype", "SaaS-applicatie", "Wijzigen"],
    ["Systeem 1: Categorieën persoonsgegevens", "Contactgegevens", "Wijzigen"],
    ["Periodieke controle van toegangsrechten", await page.evaluate(() => optiesVan(vraagMetId("periodieke_toegangsreview")).find(([c]) => c === "kwartaal")[2]), "Wijzigen"],
  ]) assert.ok(alle.some((r) => JSON.stringify(r) === JSON.stringify(rij)), JSON.stringify(rij));
  assert.ok(alle.every((r) => r.length === 3 && r[2] === "Wijzigen"));
  const labels = alle.map(([label]) => label);
  for (const label of ["Omschrijving van je sector", "Systeem 1: Cloud-aanbieder", "Systeem 1: Uitzondering voor bijzondere persoonsgegevens", "Verwerkingsregister laatst bijgewerkt"]) {
    assert.ok(!labels.includes(label), label);
  }
  await page.evaluate(() => toonStap(2));
  await page.click("text=+ Systeem toevoegen");
  await vulSysteem(page, 1, { naam: "Archief", land: "be", type: "papier" });
  await page.evaluate(() => toonStap(6));
  assert.equal(await page.locator("#overzicht_inhoud .acc_kop").nth(1).textContent(), "Dataopslag (2 items)▾");
  assert.ok((await rijen()).some((r) => r[0] === "Systeem 2: Opslagtype" && r[1] === "Papier"));

  // Wijzigen opens the step of its question and puts the focus on its control.
  for (const [label, scherm, focus] of [
    ["Aantal medewerkers", "scherm1", "aantal_medewerkers"],
    ["Systeem 2: Systeemnaam", "scherm2", "ds1_systeem_naam"],
    ["Periodieke controle van toegangsrechten", "scherm3", "periodieke_toegangsreview"],
  ]) {
    await page.evaluate(() => toonStap(6));
    await page.locator("#overzicht_inhoud .rij", { has: page.locator(".rij_label", { hasText: new RegExp("^" + label.replace(/[()]/g, "\\$&") + "$") }) })
      .getByRole("button", { name: "Wijzigen" }).click();
    assert.equal(await huidigScherm(page), scherm, label);
    assert.equal(await page.evaluate(() => document.activeElement.id), focus, label);
  }
  await page.evaluate(() => toonStap(0));
  await kiesModus(page, "quick_scan");
  await page.evaluate(() => toonStap(6));
  assert.equal(await page.textContent("#overzicht_inhoud .badge"), "Type scan: Snelle scan");
  assert.equal(await huidigScherm(page), "scherm6");
});
