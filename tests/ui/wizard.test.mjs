import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  startBrowser, openPagina, melding, zichtbaar, huidigScherm, verder, terug, jaNee, kiesModus,
  vulOrganisatie, vulSysteem, vulToegang, vulOrganisatorisch, kiesChips, naarOrganisatorisch, naarOverzicht, aanroepen,
  veldMeldingen,
} from "./harness.mjs";

let browser;
before(async () => { browser = await startBrowser(); });
after(async () => { await browser.sluit(); });

const stipKlassen = (page) =>
  page.$$eval("#stapIndicator .stip", (s) => s.map((d) => (d.classList.contains("huidig") ? "h" : d.classList.contains("voltooid") ? "v" : ".")).join(""));

test("at load step 1 shows with one system card, no documents and the progress listener", async () => {
  const page = await openPagina(browser.context);
  assert.equal(await page.title(), "Orlenta Velmo Quickscan");
  assert.equal(await huidigScherm(page), "scherm0");
  assert.equal(await page.isDisabled("#knop_terug"), true);
  assert.equal(await page.locator("#dataopslag_items .item_kaart").count(), 1);
  assert.equal(await page.locator("#dataopslag_items button", { hasText: "Verwijderen" }).count(), 0);
  assert.equal(await page.locator("#documenten_items .item_kaart").count(), 0);
  assert.equal(await page.evaluate(() => window.__test.luistertNaar("scan_voortgang")), true);
  assert.equal(await stipKlassen(page), "h......");
  assert.equal(await melding(page), null);
  assert.deepEqual(page.scriptFouten, []);
});

test("navigation skips the documents step both ways only for the quick scan", async () => {
  for (const [modus, heen, terugweg] of [
    ["quick_scan", ["scherm4", "scherm6"], ["scherm4"]],
    ["quick_scan_met_documentcontrole", ["scherm4", "scherm5", "scherm6"], ["scherm5", "scherm4"]],
  ]) {
    const page = await openPagina(browser.context);
    await naarOrganisatorisch(page, modus);
    await vulOrganisatorisch(page);
    const gezien = [await huidigScherm(page)];
    while ((await huidigScherm(page)) !== "scherm6") {
      await verder(page);
      gezien.push(await huidigScherm(page));
    }
    assert.deepEqual(gezien, heen, modus);
    assert.equal(await page.textContent("#knop_verder"), "Scan starten");
    assert.equal(await stipKlassen(page), "vvvvvvh");
    const terugGezien = [];
    while ((await huidigScherm(page)) !== "scherm4") {
      await terug(page);
      terugGezien.push(await huidigScherm(page));
    }
    assert.deepEqual(terugGezien, terugweg, modus);
    assert.equal(await page.textContent("#knop_verder"), "Verder");
    assert.equal(await stipKlassen(page), "vvvvh..");
  }
});

test("the labelled dots lead back to any step reached and forward only past steps that hold", async () => {
  const page = await openPagina(browser.context);
  const stippen = page.locator("#stap_stippen .stip_knop");
  assert.deepEqual(await stippen.allTextContents(), await page.evaluate(() => VRAGENTABEL.stappen.map((s, i) => "Stap " + (i + 1) + ": " + s.titel)));
  assert.deepEqual(await stippen.evaluateAll((k) => k.map((x) => x.disabled)), [false, true, true, true, true, true, true]);
  await naarOverzicht(page);
  // The documents step is not asked in a quick scan.
  assert.deepEqual(await stippen.evaluateAll((k) => k.map((x) => x.disabled)), [false, false, false, false, false, true, false]);
  await stippen.nth(1).click();
  assert.equal(await huidigScherm(page), "scherm1");
  assert.equal(await stippen.nth(1).getAttribute("aria-current"), "step");
  await page.fill("#organisatie_naam", "");
  await stippen.nth(6).click();
  assert.equal(await huidigScherm(page), "scherm1", "not forward past an open question");
  assert.deepEqual((await veldMeldingen(page)).map(([id]) => id), ["vraag_organisatie_naam"]);
  await page.fill("#organisatie_naam", "Bakkerij");
  await stippen.nth(6).click();
  assert.equal(await huidigScherm(page), "scherm6");
  assert.equal(await stipKlassen(page), "vvvvvvh");
  // The header stays in view while the page scrolls.
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
  assert.equal(await page.$eval("header", (h) => h.getBoundingClientRect().top), 0);
  assert.equal(await page.isVisible("#knop_opslaan"), true);
  assert.deepEqual(page.scriptFouten, []);
});

test("Terug does not validate and the overview's Wijzigen links jump to steps 2, 3 and 5", async () => {
  const page = await openPagina(browser.context);
  await naarOverzicht(page);
  await page.locator("#overzicht_inhoud button", { hasText: "Wijzigen" }).first().click();
  assert.equal(await huidigScherm(page), "scherm1");
  await page.fill("#organisatie_naam", "");
  await terug(page);
  assert.equal(await huidigScherm(page), "scherm0");
  assert.equal(await melding(page), null);
  await naarOverzicht(page);
  await page.locator("#overzicht_inhoud .rij", { hasText: "Systeem 1: Systeemnaam" }).getByRole("button", { name: "Wijzigen" }).click();
  assert.equal(await huidigScherm(page), "scherm2");
  await page.evaluate(() => toonStap(6));
  await page.locator("#overzicht_inhoud button", { hasText: "Wijzigen" }).last().click();
  assert.equal(await huidigScherm(page), "scherm4");
});

// The message the user meets first: at the top for the step as a whole, else beside the first
// question it concerns.
async function eersteMelding(page) {
  const boven = await melding(page);
  if (boven) return boven;
  const [eerste] = await veldMeldingen(page);
  return eerste ? { tekst: eerste[1], soort: "waarschuwing" } : null;
}

// Each case brings the page to a step with one thing wrong and expects that step's message.
const validatie = [
  ["no scan type", async () => {}, "Kies een type scan voordat je verdergaat."],
  ["organisation name empty", async (p) => { await stap2(p); await p.fill("#organisatie_naam", ""); }, "Vul de naam van je organisatie in."],
  ["organisation name of blanks", async (p) => { await stap2(p); await p.fill("#organisatie_naam", "   "); }, "Vul de naam van je organisatie in."],
  ["KvK of seven digits", async (p) => { await stap2(p); await p.fill("#kvk_nummer", "1234567"); }, "Het KvK-nummer moet exact 8 cijfers bevatten."],
  ["KvK with a letter", async (p) => { await stap2(p); await p.fill("#kvk_nummer", "1234567a"); }, "Het KvK-nummer moet exact 8 cijfers bevatten."],
  ["sector on the prompt", async (p) => { await stap2(p); await p.selectOption("#sbi_code", ""); }, "Kies een branche."],
  ["staff size on the prompt", async (p) => { await stap2(p); await p.selectOption("#aantal_medewerkers", ""); }, "Kies het aantal medewerkers."],
  ["outside EEA unanswered", async (p) => {
    await kiesModus(p, "quick_scan"); await verder(p);
    await p.fill("#organisatie_naam", "X"); await p.fill("#kvk_nummer", "12345678");
    await p.selectOption("#sbi_code", "62"); await p.selectOption("#aantal_medewerkers", "1_10");
  }, "Geef aan of er verwerkingen buiten de EER plaatsvinden."],
  ["no systems", async (p) => { await stap3(p); await p.evaluate(() => verwijderDataopslagItem(0)); }, "Voeg minimaal één opslagsysteem toe."],
  ["system name of blanks", async (p) => { await stap3(p); await vulSysteem(p, 0, { naam: "   " }); }, "Systeem 1: vul een systeemnaam in."],
  ["system without name", async (p) => { await stap3(p); await p.selectOption("#ds0_locatie_land", "nl"); await p.selectOption("#ds0_opslagtype", "saas"); }, "Systeem 1: vul een systeemnaam in."],
  ["system without country", async (p) => { await stap3(p); await p.fill("#ds0_systeem_naam", "CRM"); await p.selectOption("#ds0_opslagtype", "saas"); }, "Systeem 1: kies een land."],
  ["system without type", async (p) => { await stap3(p); await p.fill("#ds0_systeem_naam", "CRM"); await p.selectOption("#ds0_locatie_land", "nl"); }, "Systeem 1: kies een opslagtype."],
  ["second system without country, first incomplete later", async (p) => {
    await stap3(p); await vulSysteem(p, 0); await p.click("text=+ Systeem toevoegen");
    await p.fill("#ds1_systeem_naam", "HR"); await p.selectOption("#ds1_opslagtype", "papier");
  }, "Systeem 2: kies een land."],
  ["one access question unanswered", async (p) => {
    await stap4(p);
    for (const k of ["rbac_geimplementeerd", "least_privilege_toegepast", "mfa_verplicht"]) await jaNee(p, k, false);
    await p.selectOption("#periodieke_toegangsreview", "nooit");
  }, "Beantwoord alle vragen over toegangsrechten."],
  ["review on the prompt", async (p) => { await stap4(p); await vulToegang(p); await p.selectOption("#periodieke_toegangsreview", ""); }, "Kies de frequentie van de toegangsreview."],
  ["report folder of blanks", async (p) => { await naarOverzicht(p); await p.fill("#rapport_opslag_locatie", "  "); }, "Kies een opslaglocatie voor het rapport."],
];

async function stap2(p) { await kiesModus(p, "quick_scan"); await verder(p); await vulOrganisatie(p); }
async function stap3(p) { await stap2(p); await verder(p); }
async function stap4(p) { await stap3(p); await vulSysteem(p, 0); await verder(p); }

test("every validation message blocks its step as a warning", async (t) => {
  for (const [naam, voorbereiding, bericht] of validatie) {
    await t.test(naam, async () => {
      const page = await openPagina(browser.context);
      await voorbereiding(page);
      const voor = await huidigScherm(page);
      await verder(page);
      assert.deepEqual(await eersteMelding(page), { tekst: bericht, soort: "waarschuwing" });
      assert.equal(await huidigScherm(page), voor);
      assert.deepEqual(await aanroepen(page, "voer_scan_uit_command"), []);
    });
  }
});

test("the message goes when a step is shown, and valid answers pass each step", async () => {
  const page = await openPagina(browser.context);
  await verder(page);
  assert.notEqual(await melding(page), null);
  await kiesModus(page, "quick_scan");
  await verder(page);
  assert.equal(await melding(page), null);
  assert.equal(await huidigScherm(page), "scherm1");
});

test("the KvK field takes no ninth character and surrounding blanks are ignored by the check", async () => {
  const page = await openPagina(browser.context);
  await stap2(page);
  await page.fill("#kvk_nummer", "");
  await page.locator("#kvk_nummer").pressSequentially("123456789");
  assert.equal(await page.inputValue("#kvk_nummer"), "12345678");
  await page.fill("#kvk_nummer", " 123456");
  await verder(page);
  assert.equal((await eersteMelding(page)).tekst, "Het KvK-nummer moet exact 8 cijfers bevatten.");
});

test("card numbers follow the list: after removing the first card the same card is Systeem 1", async () => {
  const page = await openPagina(browser.context);
  await stap3(page);
  await vulSysteem(page, 0, { naam: "Eerste" });
  await page.click("text=+ Systeem toevoegen");
  await page.fill("#ds1_systeem_naam", "Tweede");
  await page.selectOption("#ds1_opslagtype", "papier");
  assert.equal(await page.locator("#dataopslag_items button", { hasText: "Verwijderen" }).count(), 2);
  await page.locator("#dataopslag_items .item_kaart").first().locator("button", { hasText: "Verwijderen" }).click();
  assert.deepEqual(await page.$$eval("#dataopslag_items h3", (h) => h.map((x) => x.textContent)), ["Systeem 1: Tweede"]);
  assert.equal(await page.locator("#dataopslag_items button", { hasText: "Verwijderen" }).count(), 0);
  await verder(page);
  assert.equal((await eersteMelding(page)).tekst, "Systeem 1: kies een land.");
});

test("a system name of blanks is refused like an empty one and is kept as typed", async () => {
  const page = await openPagina(browser.context);
  await stap3(page);
  await vulSysteem(page, 0, { naam: "   " });
  await verder(page);
  assert.equal(await huidigScherm(page), "scherm2");
  assert.equal((await eersteMelding(page)).tekst, "Systeem 1: vul een systeemnaam in.");
  assert.equal(await page.evaluate(() => dataopslagItems[0].systeem_naam), "   ");
});

test("conditional groups show and hide, and hidden answers stay", async (t) => {
  await t.test("cloud provider appears on that card only and survives a type change", async () => {
    const page = await openPagina(browser.context);
    await stap3(page);
    await page.click("text=+ Systeem toevoegen");
    assert.equal(await zichtbaar(page, "ds0_cloud_provider"), false);
    await page.selectOption("#ds0_opslagtype", "eu_cloud");
    assert.equal(await zichtbaar(page, "ds0_cloud_provider"), true);
    assert.equal(await zichtbaar(page, "ds1_cloud_provider"), false);
    await page.selectOption("#ds0_cloud_provider", "hetzner");
    await page.selectOption("#ds0_opslagtype", "non_eu_cloud");
    assert.equal(await page.inputValue("#ds0_cloud_provider"), "hetzner");
    await page.selectOption("#ds0_opslagtype", "papier");
    assert.equal(await zichtbaar(page, "ds0_cloud_provider"), false);
    assert.equal(await page.evaluate(() => dataopslagItems[0].cloud_provider), "hetzner");
  });

  await t.test("consent question follows the legal basis", async () => {
    const page = await openPagina(browser.context);
    await stap3(page);
    assert.equal(await zichtbaar(page, "vraag_ds0_toestemming_aantoonbaar"), false);
    await page.selectOption("#ds0_verwerkingsgrondslag", "toestemming");
    assert.equal(await page.textContent("#uitleg_ds0_toestemming_aantoonbaar"), "Kun je aantonen dat de betrokkene toestemming heeft gegeven?");
    await jaNee(page, "ds0_toestemming_aantoonbaar", true);
    await page.selectOption("#ds0_verwerkingsgrondslag", "overeenkomst");
    assert.equal(await zichtbaar(page, "vraag_ds0_toestemming_aantoonbaar"), false);
    assert.equal(await page.evaluate(() => dataopslagItems[0].toestemming_aantoonbaar), true);
    await page.selectOption("#ds0_verwerkingsgrondslag", "toestemming");
    assert.equal(await page.getAttribute('[aria-labelledby="lbl_ds0_toestemming_aantoonbaar"] button:has-text("Ja")', "aria-pressed"), "true");
  });

  await t.test("a right's documented question follows its right; the notification question always shows", async () => {
    const page = await openPagina(browser.context);
    await page.evaluate(() => toonStap(4));
    assert.equal(await zichtbaar(page, "vraag_inzageprocedure_gedocumenteerd"), false);
    assert.equal(await zichtbaar(page, "vraag_kennisgevingsplicht_nagekomen"), true);
    await jaNee(page, "inzageprocedure_aanwezig", true);
    assert.equal(await zichtbaar(page, "vraag_inzageprocedure_gedocumenteerd"), true);
    await jaNee(page, "inzageprocedure_gedocumenteerd", true);
    await jaNee(page, "kennisgevingsplicht_nagekomen", false);
    await jaNee(page, "inzageprocedure_aanwezig", false);
    assert.equal(await zichtbaar(page, "vraag_inzageprocedure_gedocumenteerd"), false);
    assert.equal(await zichtbaar(page, "vraag_kennisgevingsplicht_nagekomen"), true, "with no right present");
    assert.deepEqual(await page.evaluate(() => [antwoorden.inzageprocedure_gedocumenteerd, antwoorden.kennisgevingsplicht_nagekomen]), [true, false], "answers kept");
  });

  await t.test("automated decisions, register date and manual sector groups", async () => {
    const page = await openPagina(browser.context);
    for (const [sleutel, groep] of [
      ["geautomatiseerde_besluitvorming_van_toepassing", "vraag_geautomatiseerde_besluitvorming_procedure_aanwezig"],
      ["geautomatiseerde_besluitvorming_van_toepassing", "vraag_geautomatiseerde_besluitvorming_gedocumenteerd"],
      ["verwerkingsregister_aanwezig", "vraag_verwerkingsregister_laatst_bijgewerkt"],
    ]) {
      await page.evaluate(() => toonStap(4));
      assert.equal(await zichtbaar(page, groep), false, groep);
      await jaNee(page, sleutel, true);
      assert.equal(await zichtbaar(page, groep), true, groep);
      await jaNee(page, sleutel, false);
      assert.equal(await zichtbaar(page, groep), false, groep);
    }
    await page.evaluate(() => toonStap(1));
    await page.selectOption("#sbi_code", "overig_handmatig");
    assert.equal(await zichtbaar(page, "vraag_sbi_code_handmatig_omschrijving"), true);
    await page.fill("#sbi_code_handmatig_omschrijving", "Ambachtelijke bakkerij in Gent");
    await page.selectOption("#sbi_code", "10");
    assert.equal(await zichtbaar(page, "vraag_sbi_code_handmatig_omschrijving"), false);
    assert.equal(await page.inputValue("#sbi_code_handmatig_omschrijving"), "Ambachtelijke bakkerij in Gent");
  });
});

test("yes/no pairs, cards and chips mark one choice; accordions fold", async () => {
  const page = await openPagina(browser.context);
  await kiesModus(page, "quick_scan");
  await kiesModus(page, "quick_scan_met_documentcontrole");
  assert.deepEqual(await page.$$eval(".kaart_keuze.gekozen", (k) => k.map((x) => x.id)), ["kaart_quick_scan_met_documentcontrole"]);
  await verder(page);
  await jaNee(page, "verwerkingen_buiten_eer", true);
  await jaNee(page, "verwerkingen_buiten_eer", false);
  assert.deepEqual(await page.$$eval('[aria-labelledby="lbl_verwerkingen_buiten_eer"] button.gekozen', (b) => b.map((x) => x.textContent)), ["Nee"]);
  await page.evaluate(() => toonStap(2));
  for (const chip of ["BSN", "Contactgegevens", "Overig", "BSN"]) await page.click(`[aria-labelledby="lbl_ds0_categorie_gegevens"] .chip:text-is("${chip}")`);
  assert.deepEqual(await page.evaluate(() => dataopslagItems[0].categorie_gegevens), ["contactgegevens", "overig"]);
  assert.deepEqual(await page.$$eval(".chip.aan", (c) => c.map((x) => x.textContent)), ["Contactgegevens", "Overig"]);
  await page.evaluate(() => toonStap(4));
  const kop = page.locator("#acc_rechten .acc_kop");
  await kop.click();
  assert.equal(await page.locator("#acc_rechten .acc_inhoud").isVisible(), false);
  assert.equal(await kop.getAttribute("aria-expanded"), "false");
  // Closed, the arrow points right: a quarter turn counter-clockwise (after its transition).
  await page.waitForFunction(() => {
    const [a, b] = getComputedStyle(document.querySelector("#acc_rechten .pijl")).transform.slice(7).split(",").map(Number);
    return Math.abs(a) < 1e-6 && b === -1;
  });
  await kop.click();
  assert.equal(await page.locator("#acc_rechten .acc_inhoud").isVisible(), true);
});

test("a document's type stays after another document is added or removed", async () => {
  const page = await openPagina(browser.context);
  await page.evaluate(() => toonStap(5));
  await page.click("text=+ Document toevoegen");
  await page.selectOption("#doc0_document_type", "dpia");
  await page.fill("#doc0_bestandsnaam", "dpia.pdf");
  await page.click("text=+ Document toevoegen");
  await page.selectOption("#doc1_document_type", "privacybeleid");
  assert.equal(await page.inputValue("#doc0_document_type"), "dpia");
  await page.locator("#documenten_items .item_kaart").first().locator("button", { hasText: "Verwijderen" }).click();
  assert.equal(await page.inputValue("#doc0_document_type"), "privacybeleid");
  assert.equal(await page.textContent("#documenten_items h3"), "Document 1");
  await page.locator("#documenten_items button", { hasText: "Verwijderen" }).click();
  assert.equal(await page.locator("#documenten_items .item_kaart").count(), 0);
});

test("the sector list holds the 87 divisions in sections A to V, then the manual entry", async () => {
  const page = await openPagina(browser.context);
  const lijst = await page.$$eval("#sbi_code > *", (kinderen) => kinderen.map((k) =>
    k.tagName === "OPTGROUP"
      ? { groep: k.label, opties: [...k.children].map((o) => [o.value, o.textContent]) }
      : { optie: [k.value, k.textContent] }));
  assert.deepEqual(lijst[0], { optie: ["", "Kies je branche..."] });
  assert.deepEqual(lijst.at(-1), { optie: ["overig_handmatig", "Niet in Nederland gevestigd (handmatig invoeren)"] });
  const groepen = lijst.slice(1, -1);
  const verwacht = {
    A: "01 02 03", B: "05 06 07 08 09", C: Array.from({ length: 24 }, (_, i) => String(10 + i)).join(" "), D: "35",
    E: "36 37 38 39", F: "41 42 43", G: "46 47", H: "49 50 51 52 53", I: "55 56", J: "58 59 60", K: "61 62 63",
    L: "64 65 66", M: "68", N: "69 70 71 72 73 74 75", O: "77 78 79 80 81 82", P: "84", Q: "85", R: "86 87 88",
    S: "90 91 92 93", T: "94 95 96", U: "97 98", V: "99",
  };
  assert.deepEqual(groepen.map((g) => [g.groep, g.opties.map(([v]) => v).join(" ")]),
    Object.entries(verwacht).map(([s, codes]) => ["Sectie " + s, codes]));
  const labels = new Map(groepen.flatMap((g) => g.opties));
  assert.equal(labels.size, 87);
  for (const [code, label] of labels) assert.match(label, new RegExp("^" + code + " - \\S"));
  for (const label of [
    "01 - Landbouw, jacht en dienstverlening voor de landbouw en jacht",
    "28 - Vervaardiging van machines en apparaten, n.e.g.",
    "46 - Groothandel",
    "47 - Detailhandel",
    "59 - Productie en distributie van films en video- en televisieprogramma\u2019s en audio, maken van geluidsopnamen en uitgeven van muziekopnamen",
    "62 - Computerprogrammering, consultancy en aanverwante activiteiten",
    "63 - Dienstverlenende activiteiten op het gebied van informatie",
    "85 - Onderwijs",
    "86 - Gezondheidszorg",
    "99 - Activiteiten van extraterritoriale organisaties en instanties",
  ]) assert.equal(labels.get(label.slice(0, 2)), label);
});

test("the wizard works from the keyboard with labelled controls and a visible focus ring", async () => {
  const page = await openPagina(browser.context);
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "kaart_quick_scan");
  assert.notEqual(await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle), "none");
  await page.keyboard.press("Space");
  await page.focus("#knop_verder");
  await page.keyboard.press("Enter");
  assert.equal(await huidigScherm(page), "scherm1");
  await page.getByLabel("Naam van je organisatie").fill("Tabtest");
  await page.getByLabel("KvK-nummer").fill("87654321");
  await page.getByLabel("Branche of sector").selectOption("62");
  await page.getByLabel("Aantal medewerkers").selectOption("1_10");
  await page.getByRole("group", { name: "Verwerkingen buiten de EER" }).getByRole("button", { name: "Nee" }).focus();
  await page.keyboard.press("Enter");
  await page.getByRole("group", { name: "Overheidsinstantie of publiekrechtelijk orgaan" }).getByRole("button", { name: "Nee" }).focus();
  await page.keyboard.press("Enter");
  await page.getByLabel("Rol van je organisatie").selectOption("verwerker");
  await page.getByLabel("Wie voert deze scan uit?").focus();
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "knop_verder");
  await page.keyboard.press("Enter");
  assert.equal(await huidigScherm(page), "scherm2");
  assert.equal(await page.getByLabel("Systeemnaam").count(), 1);
  assert.equal(await page.getByRole("group", { name: "Opgeslagen gegevens versleuteld" }).count(), 1);
  assert.equal(await page.getByRole("group", { name: "Categorieën persoonsgegevens" }).getByRole("button").count(), 13);
  await page.getByLabel("Opslagtype").focus();
  await page.getByLabel("Opslagtype").selectOption("eu_cloud");
  assert.equal(await page.evaluate(() => document.activeElement.id), "ds0_opslagtype", "focus survives the redraw");
});

const vraagTekst = (label) => "Beantwoord de vraag „" + label + "”.";
const systeemTekst = (n, label) => "Systeem " + n + ": beantwoord de vraag „" + label + "”.";
async function stap5(p, eerst = async () => {}) { await naarOrganisatorisch(p); await eerst(p); }

// Each case leaves one required, shown question open: [name, preparation, DOM id, message].
const verplicht = [
  ["public body", (p) => stap2open(p, "overheidsinstantie"), "overheidsinstantie", vraagTekst("Overheidsinstantie of publiekrechtelijk orgaan")],
  ["role", (p) => stap2open(p, "rol"), "rol", vraagTekst("Rol van je organisatie")],
  ["categories", (p) => stap3open(p, "categorie_gegevens"), "ds0_categorie_gegevens", "Systeem 1: kies minstens één categorie persoonsgegevens."],
  ["data subjects", (p) => stap3open(p, "soorten_betrokkenen"), "ds0_soorten_betrokkenen", "Systeem 1: kies over wie de gegevens gaan."],
  ["retention", (p) => stap3open(p, "bewaartermijn"), "ds0_bewaartermijn", systeemTekst(1, "Bewaartermijn")],
  ["legal basis", (p) => stap3open(p, "verwerkingsgrondslag"), "ds0_verwerkingsgrondslag", systeemTekst(1, "Verwerkingsgrondslag")],
  ["encryption at rest", (p) => stap3open(p, "encryptie_at_rest", { type: "eigen_server" }), "ds0_encryptie_at_rest", systeemTekst(1, "Opgeslagen gegevens versleuteld")],
  ["cloud provider", (p) => stap3open(p, "cloud_provider", { type: "eu_cloud" }), "ds0_cloud_provider", systeemTekst(1, "Cloud-aanbieder")],
  ["processor agreement", (p) => stap3open(p, "verwerkersovereenkomst_aanwezig", { type: "eigen_server", verwerker: "Hoster B.V." }), "ds0_verwerkersovereenkomst_aanwezig", systeemTekst(1, "Verwerkersovereenkomst aanwezig")],
  ["number of people", (p) => stap3open(p, "aantal_betrokkenen", { categorieen: ["locatiegegevens"] }), "ds0_aantal_betrokkenen", systeemTekst(1, "Aantal personen in dit systeem")],
  ["special-data exception", (p) => stap3open(p, "uitzondering_art9", { categorieen: ["biometrische_gegevens"] }), "ds0_uitzondering_art9", systeemTekst(1, "Uitzondering voor bijzondere persoonsgegevens")],
  ["BSN basis", (p) => stap3open(p, "bsn_wettelijke_grondslag", { categorieen: ["bsn"] }), "ds0_bsn_wettelijke_grondslag", systeemTekst(1, "BSN gebruikt op grond van een wet")],
  ["transfer safeguard", (p) => stap3open(p, "doorgifte_waarborg", { land: "overig_niet_eer" }), "ds0_doorgifte_waarborg", systeemTekst(1, "Waarborg voor doorgifte buiten de EER")],
  ["second card", async (p) => {
    await stap3(p); await vulSysteem(p, 0); await p.click("text=+ Systeem toevoegen");
    await vulSysteem(p, 1, { naam: "HR", type: "papier", overslaan: ["soorten_betrokkenen"] });
  }, "ds1_soorten_betrokkenen", "Systeem 2: kies over wie de gegevens gaan."],
  ["access question", async (p) => {
    await stap4(p);
    for (const k of ["rbac_geimplementeerd", "least_privilege_toegepast", "toegangslog_aanwezig"]) await jaNee(p, k, true);
    await p.selectOption("#periodieke_toegangsreview", "nooit");
  }, "mfa_verplicht", "Beantwoord alle vragen over toegangsrechten."],
  ["officer", (p) => stap5(p, (q) => vulOrganisatorisch(q, { overslaan: ["dpo_aangesteld"] })), "dpo_aangesteld", vraagTekst("Functionaris Gegevensbescherming (FG) aangesteld")],
  ["register date when the register exists", (p) => stap5(p, async (q) => { await jaNee(q, "verwerkingsregister_aanwezig", true); await vulOrganisatorisch(q); }), "verwerkingsregister_laatst_bijgewerkt", vraagTekst("Verwerkingsregister laatst bijgewerkt")],
  ["DPIA", (p) => stap5(p, (q) => vulOrganisatorisch(q, { overslaan: ["dpia_uitgevoerd_indien_nodig"] })), "dpia_uitgevoerd_indien_nodig", vraagTekst("DPIA uitgevoerd indien nodig")],
  ["supplier review", (p) => stap5(p, (q) => vulOrganisatorisch(q, { overslaan: ["leverancier_beveiligingsbeoordeling"] })), "leverancier_beveiligingsbeoordeling", vraagTekst("Beveiliging van leveranciers beoordeeld")],
  ["notification", (p) => stap5(p, (q) => vulOrganisatorisch(q, { overslaan: ["kennisgevingsplicht_nagekomen"] })), "kennisgevingsplicht_nagekomen", vraagTekst("Betrokkenen geïnformeerd")],
  ["direct marketing in a folded group", (p) => stap5(p, async (q) => {
    await vulOrganisatorisch(q, { overslaan: ["direct_marketing"] });
    await q.locator("#acc_marketing .acc_kop").click();
  }), "direct_marketing", vraagTekst("Direct marketing")],
];

async function stap2open(p, id) { await kiesModus(p, "quick_scan"); await verder(p); await vulOrganisatie(p, { overslaan: [id] }); }
async function stap3open(p, id, opties = {}) { await stap3(p); await vulSysteem(p, 0, { ...opties, overslaan: [id] }); }

// The focused control and the block it sits in, as DOM ids.
const focusPlek = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return [a.closest(".veld")?.id, a.id || a.parentElement.getAttribute("aria-labelledby")?.slice(4)];
});

test("a required question left open is named, marked and focused", async (t) => {
  for (const [naam, voorbereiding, domId, bericht] of verplicht) {
    await t.test(naam, async () => {
      const page = await openPagina(browser.context);
      await voorbereiding(page);
      const voor = await huidigScherm(page);
      await verder(page);
      assert.equal(await melding(page), null, "the message stands beside the question, not at the top");
      assert.deepEqual(await veldMeldingen(page), [["vraag_" + domId, bericht]]);
      assert.equal(await huidigScherm(page), voor);
      assert.deepEqual(await page.$$eval(".veld.ontbreekt", (b) => b.map((x) => x.id)), ["vraag_" + domId]);
      assert.deepEqual(await focusPlek(page), ["vraag_" + domId, domId]);
      assert.equal(await zichtbaar(page, "vraag_" + domId), true);
    });
  }
});

// Whether the element is wholly inside the window's view.
const inBeeld = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return r.top >= 0 && r.bottom <= window.innerHeight;
});

test("every message of a step stands beside its question, in view, and goes once its cause is fixed", async () => {
  const page = await openPagina(browser.context);
  await page.setViewportSize({ width: 1024, height: 700 });
  await stap4(page);
  await vulToegang(page);
  await verder(page);
  await vulOrganisatorisch(page, { overslaan: ["dpo_aangesteld", "leverancier_beveiligingsbeoordeling"] });
  await page.evaluate(() => window.scrollTo(0, 0));
  await verder(page);
  const meldingen = await veldMeldingen(page);
  assert.deepEqual(meldingen.map(([id]) => id), ["vraag_dpo_aangesteld", "vraag_leverancier_beveiligingsbeoordeling"]);
  assert.equal(await melding(page), null);
  assert.equal(await inBeeld(page, "#melding_dpo_aangesteld"), true, "the first message is scrolled into view");

  await jaNee(page, "leverancier_beveiligingsbeoordeling", true);
  assert.deepEqual((await veldMeldingen(page)).map(([id]) => id), ["vraag_dpo_aangesteld"]);
  assert.deepEqual(await page.$$eval(".veld.ontbreekt", (b) => b.map((x) => x.id)), ["vraag_dpo_aangesteld"]);

  // A text stays marked while it is still wrong and clears the moment it is right.
  await page.evaluate(() => toonStap("organisatie"));
  await page.fill("#kvk_nummer", "123");
  await verder(page);
  assert.deepEqual(await veldMeldingen(page), [["vraag_kvk_nummer", "Het KvK-nummer moet exact 8 cijfers bevatten."]]);
  await page.locator("#kvk_nummer").pressSequentially("4");
  assert.equal((await veldMeldingen(page)).length, 1);
  await page.locator("#kvk_nummer").pressSequentially("5678");
  assert.deepEqual(await veldMeldingen(page), []);
  assert.deepEqual(page.scriptFouten, []);
});

// "Weet ik niet" where the table offers it: it answers the required question and goes as unanswered.
const weetNiet = [
  ["number of people", { categorieen: ["camerabeelden"] }, "aantal_betrokkenen", null],
  ["transfer safeguard", { land: "us" }, "doorgifte_waarborg", null],
  ["special-data exception", { categorieen: ["gezondheidsgegevens"] }, "uitzondering_art9", null],
  ["BSN basis", { categorieen: ["bsn"] }, "bsn_wettelijke_grondslag", null],
  ["legal basis", {}, "verwerkingsgrondslag", ""],
  ["encryption at rest", {}, "encryptie_at_rest", null],
  ["encryption in transit", {}, "encryptie_in_transit", null],
];
// The technical questions of the access step a non-technical user may not know either.
const weetNietToegang = ["mfa_verplicht", "toegangslog_aanwezig"];

test("Weet ik niet satisfies a required question and sends its unanswered form", async (t) => {
  for (const [naam, opties, id, verzonden] of weetNiet) {
    await t.test(naam, async () => {
      const page = await openPagina(browser.context);
      await stap3open(page, id, opties);
      const domId = "ds0_" + id;
      if (await page.locator("#" + domId).count() > 0) await page.selectOption("#" + domId, { label: "Weet ik niet" });
      else await page.locator(`[aria-labelledby="lbl_${domId}"]`).getByRole("button", { name: "Weet ik niet" }).click();
      await verder(page);
      assert.equal(await huidigScherm(page), "scherm3", JSON.stringify(await melding(page)));
      assert.deepEqual(await page.evaluate((v) => bouwInvoercontract().dataopslag[0][v], id), verzonden);
    });
  }
  await t.test("offered only where the table says so", async () => {
    const page = await openPagina(browser.context);
    const metWeetNiet = await page.evaluate(() => VRAGEN.filter((v) => v.weet_ik_niet).map((v) => v.id));
    assert.deepEqual(metWeetNiet.sort(), [...weetNiet.map(([, , id]) => id), ...weetNietToegang].sort());
    assert.deepEqual(await page.$$eval("#dataopslag_items option[value=weet_niet], #dataopslag_items button.weet_niet", (o) => o.length), 7);
    for (const id of weetNietToegang) {
      assert.equal(await page.locator(`[aria-labelledby="lbl_${id}"] button.weet_niet`).count(), 1, id);
    }
  });
});
