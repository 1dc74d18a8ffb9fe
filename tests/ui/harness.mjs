// Loads the page in headless Chromium with a stand-in for the window shell's bridge that
// records every call and answers as the backend would.
import { chromium } from "playwright-core";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const hier = dirname(fileURLToPath(import.meta.url));
// The joined page of the build; ctest names it.
export const PAGINA = resolve(process.env.VELMO_UI_PAGE ?? join(hier, "../../build/ui/index.html"));

// Runs in the page before its own script: the test bridge.
function installeerBrug() {
  const aanroepen = [];
  const luisteraars = {};
  const open = {};
  // Per command: "wacht" keeps the promise open (settle it with __open[cmd]), { ok } resolves,
  // { fout } rejects.
  const gedrag = {
    voer_scan_uit_command: "wacht",
    stop_scan: { ok: null },
    genereer_rapport_command: { ok: "__pad__" },
    controleer_rapportmap: { ok: { bezwaar: null, bestaat: true } },
  };
  let dialoogAntwoord = null;
  window.__test = {
    aanroepen,
    gedrag,
    open,
    zetDialoog(antwoord) { dialoogAntwoord = antwoord; },
    stuur(naam, payload) { luisteraars[naam]?.({ payload }); },
    luistertNaar(naam) { return typeof luisteraars[naam] === "function"; },
  };
  window.__BRIDGE__ = {
    core: {
      invoke(cmd, args) {
        aanroepen.push({ cmd, args: args === undefined ? undefined : JSON.parse(JSON.stringify(args)) });
        const g = gedrag[cmd];
        if (g === "wacht") return new Promise((ok, fout) => { open[cmd] = { ok, fout }; });
        if (g && "fout" in g) return Promise.reject(g.fout);
        if (g && g.ok === "__pad__") return Promise.resolve(args.invoer.rapport_pad);
        return Promise.resolve(g ? g.ok : null);
      },
    },
    event: {
      listen(naam, handler) { luisteraars[naam] = handler; return Promise.resolve(() => {}); },
    },
    dialog: {
      // zetDialoog("wacht") keeps the dialog open until __open["dialog.open"] settles it.
      open(opties) {
        aanroepen.push({ cmd: "dialog.open", args: opties });
        if (dialoogAntwoord === "wacht") return new Promise((ok, fout) => { open["dialog.open"] = { ok, fout }; });
        return Promise.resolve(dialoogAntwoord);
      },
    },
  };
}

export async function startBrowser() {
  const profiel = mkdtempSync(join(tmpdir(), "velmo-ui-"));
  const browser = await chromium.launchPersistentContext(profiel, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
    ],
    viewport: { width: 1200, height: 800 },
    timezoneId: "Europe/Amsterdam",
    locale: "nl-NL",
  });
  // Page actions are immediate; a missing control fails soon instead of after half a minute.
  browser.setDefaultTimeout(10000);
  return {
    context: browser,
    async sluit() {
      await browser.close();
      rmSync(profiel, { recursive: true, force: true });
    },
  };
}

// A fresh page with the test bridge; collects script errors so tests can assert there were none.
// `gedrag` sets the bridge's answers before the page's own script runs.
export async function openPagina(context, { klok, gedrag } = {}) {
  const page = await context.newPage();
  const fouten = [];
  page.on("pageerror", (e) => fouten.push(String(e)));
  if (klok) await page.clock.setFixedTime(klok);
  await page.addInitScript(installeerBrug);
  if (gedrag) await page.addInitScript((g) => Object.assign(window.__test.gedrag, g), gedrag);
  await page.goto(pathToFileURL(PAGINA).href);
  page.scriptFouten = fouten;
  return page;
}

export const aanroepen = (page, cmd) =>
  page.evaluate((c) => window.__test.aanroepen.filter((a) => a.cmd === c), cmd);

export const melding = (page) =>
  page.evaluate(() => {
    const m = document.getElementById("melding");
    return m.hidden ? null : { tekst: m.textContent, soort: ["fout", "gelukt"].find((s) => m.classList.contains(s)) ?? "waarschuwing" };
  });

// The messages beside questions, in page order: [question block id, text].
export const veldMeldingen = (page) =>
  page.$$eval(".veld_melding", (regels) => regels.map((r) => [r.closest(".veld").id, r.textContent]));

export const zichtbaar = (page, id) => page.locator("#" + id).isVisible();

export const huidigScherm = (page) =>
  page.evaluate(() => [...document.querySelectorAll(".scherm")].filter((s) => !s.hidden).map((s) => s.id).join(","));

export const verder = (page) => page.click("#knop_verder");
export const terug = (page) => page.click("#knop_terug");

// Presses "Ja" or "Nee" of the yes/no pair labelled by `lbl_<key>`.
export async function jaNee(page, sleutel, waarde) {
  await page.locator(`[aria-labelledby="lbl_${sleutel}"] button`, { hasText: waarde ? "Ja" : "Nee" }).click();
}

export async function kiesModus(page, modus) {
  await page.click("#kaart_" + modus);
}

// Presses the chips with these codes in the chip group labelled by `lbl_<key>`; with `aanzetten`
// only those not on yet, so a second fill keeps them on.
export async function kiesChips(page, sleutel, codes, aanzetten = false) {
  const labels = await page.evaluate(([s, c]) => {
    const vraag = vraagMetId(s.replace(/^ds\d+_/, ""));
    const opties = new Map(optiesVan(vraag).map(([code, label]) => [code, label]));
    return c.map((code) => opties.get(code));
  }, [sleutel, codes]);
  for (const label of labels) {
    const chip = page.locator(`[aria-labelledby="lbl_${sleutel}"]`).getByRole("button", { name: label, exact: true });
    if (!aanzetten || (await chip.getAttribute("aria-pressed")) !== "true") await chip.click();
  }
}

// Runs the steps whose question is asked and not left out: [id, asked, answer].
async function beantwoordAlle(stappen, overslaan) {
  for (const [id, gevraagd, antwoord] of stappen) if (gevraagd && !overslaan.includes(id)) await antwoord();
}

// Step 2 with valid answers; `overslaan` leaves questions open by id.
export async function vulOrganisatie(page, {
  naam = "Bakkerij De Korenschoof B.V.", kvk = "12345678", sbi = "10", medewerkers = "11_50", buitenEer = false,
  overheid = false, rol = "verwerkingsverantwoordelijke", overslaan = [],
} = {}) {
  await beantwoordAlle([
    ["organisatie_naam", true, () => page.fill("#organisatie_naam", naam)],
    ["kvk_nummer", true, () => page.fill("#kvk_nummer", kvk)],
    ["sbi_code", true, () => page.selectOption("#sbi_code", sbi)],
    ["aantal_medewerkers", true, () => page.selectOption("#aantal_medewerkers", medewerkers)],
    ["verwerkingen_buiten_eer", true, () => jaNee(page, "verwerkingen_buiten_eer", buitenEer)],
    ["overheidsinstantie", true, () => jaNee(page, "overheidsinstantie", overheid)],
    ["rol", true, () => page.selectOption("#rol", rol)],
  ], overslaan);
}

// Which system questions these answers ask, from the table's show conditions read by the page's
// own reading beside the organisation's answers on the page, in table order: a question not asked
// holds its unanswered form for those after it.
function gevraagd(page, record) {
  return page.evaluate((gegeven) => {
    const r = { ...gegeven };
    const { contract } = leesAntwoorden();
    const uit = {};
    for (const vraag of SYSTEEM_VRAGEN) {
      uit[vraag.id] = !vraag.toon || geldt(vraag.toon, r, contract);
      if (!uit[vraag.id]) r[vraag.veld] = vraag.onbeantwoord;
    }
    return uit;
  }, record);
}

// Step 3, card i (0-based): every question that the given answers ask, answered validly;
// `overslaan` leaves questions open by id.
export async function vulSysteem(page, i, {
  naam = "CRM-systeem", rolSysteem = "eigen", land = "nl", type = "saas", provider = "hetzner", verwerker = "", overeenkomst = true,
  categorieen = ["contactgegevens"], betrokkenen = ["klanten"], aantal = "minder_dan_1000", art9 = "zorg", bsnWet = true,
  bewaartermijn = "2_jaar", waarborg = "scc", grondslag = "overeenkomst", toestemming = true, volgen = false, overslaan = [],
} = {}) {
  const p = `ds${i}_`;
  const v = await gevraagd(page, {
    systeem_naam: naam, verwerkingsrol: rolSysteem, locatie_land: land, opslagtype: type, cloud_provider: provider, verwerker_naam: verwerker,
    verwerkersovereenkomst_aanwezig: overeenkomst, categorie_gegevens: categorieen, soorten_betrokkenen: betrokkenen,
    aantal_betrokkenen: aantal, stelselmatig_volgen: volgen, uitzondering_art9: art9, bsn_wettelijke_grondslag: bsnWet, bewaartermijn,
    encryptie_at_rest: true, encryptie_in_transit: true, doorgifte_waarborg: waarborg, verwerkingsgrondslag: grondslag,
    toestemming_aantoonbaar: toestemming,
  });
  await beantwoordAlle([
    ["systeem_naam", v.systeem_naam, () => page.fill(`#${p}systeem_naam`, naam)],
    ["verwerkingsrol", v.verwerkingsrol, () => page.selectOption(`#${p}verwerkingsrol`, rolSysteem)],
    ["locatie_land", v.locatie_land, () => page.selectOption(`#${p}locatie_land`, land)],
    ["opslagtype", v.opslagtype, () => page.selectOption(`#${p}opslagtype`, type)],
    ["cloud_provider", v.cloud_provider, () => page.selectOption(`#${p}cloud_provider`, provider)],
    ["verwerker_naam", v.verwerker_naam && verwerker !== "", () => page.fill(`#${p}verwerker_naam`, verwerker)],
    ["verwerkersovereenkomst_aanwezig", v.verwerkersovereenkomst_aanwezig, () => jaNee(page, p + "verwerkersovereenkomst_aanwezig", overeenkomst)],
    ["categorie_gegevens", v.categorie_gegevens, () => kiesChips(page, p + "categorie_gegevens", categorieen, true)],
    ["soorten_betrokkenen", v.soorten_betrokkenen, () => kiesChips(page, p + "soorten_betrokkenen", betrokkenen, true)],
    ["aantal_betrokkenen", v.aantal_betrokkenen, () => page.selectOption(`#${p}aantal_betrokkenen`, aantal)],
    ["stelselmatig_volgen", v.stelselmatig_volgen, () => jaNee(page, p + "stelselmatig_volgen", volgen)],
    ["uitzondering_art9", v.uitzondering_art9, () => page.selectOption(`#${p}uitzondering_art9`, art9)],
    ["bsn_wettelijke_grondslag", v.bsn_wettelijke_grondslag, () => jaNee(page, p + "bsn_wettelijke_grondslag", bsnWet)],
    ["bewaartermijn", v.bewaartermijn, () => page.selectOption(`#${p}bewaartermijn`, bewaartermijn)],
    ["encryptie_at_rest", v.encryptie_at_rest, () => jaNee(page, p + "encryptie_at_rest", true)],
    ["encryptie_in_transit", v.encryptie_in_transit, () => jaNee(page, p + "encryptie_in_transit", true)],
    ["doorgifte_waarborg", v.doorgifte_waarborg, () => page.selectOption(`#${p}doorgifte_waarborg`, waarborg)],
    ["verwerkingsgrondslag", v.verwerkingsgrondslag, () => page.selectOption(`#${p}verwerkingsgrondslag`, grondslag)],
    ["toestemming_aantoonbaar", v.toestemming_aantoonbaar, () => jaNee(page, p + "toestemming_aantoonbaar", toestemming)],
  ], overslaan);
}

export async function vulToegang(page, { review = "kwartaal" } = {}) {
  for (const k of ["rbac_geimplementeerd", "least_privilege_toegepast", "mfa_verplicht", "toegangslog_aanwezig"]) {
    await jaNee(page, k, true);
  }
  await page.selectOption("#periodieke_toegangsreview", review);
}

// Step 5: the DPIA choice, then "Nee" on every shown yes/no pair still open, in page order;
// `overslaan` leaves questions open by id.
export async function vulOrganisatorisch(page, { dpia = "niet_van_toepassing", overslaan = [] } = {}) {
  if (!overslaan.includes("dpia_uitgevoerd_indien_nodig")) await page.selectOption("#dpia_uitgevoerd_indien_nodig", dpia);
  const buiten = overslaan.map((id) => `:not(#vraag_${id})`).join("");
  const open = page.locator(`#vragen_organisatorisch .veld:not([hidden])${buiten} .janee:not(:has(button.gekozen)) button`, { hasText: /^Nee$/ });
  while (await open.count() > 0) await open.first().click();
}

// Walks a minimal valid wizard up to step 4 (index 3), answered but not yet left.
export async function naarToegangsrechten(page, modus = "quick_scan") {
  await kiesModus(page, modus);
  await verder(page);
  await vulOrganisatie(page);
  await verder(page);
  await vulSysteem(page, 0);
  await verder(page);
  await vulToegang(page);
}

// Walks a minimal valid wizard up to step 5 (index 4).
export async function naarOrganisatorisch(page, modus = "quick_scan") {
  await naarToegangsrechten(page, modus);
  await verder(page);
}

// Walks a minimal valid wizard up to step 7 (index 6).
export async function naarOverzicht(page, modus = "quick_scan") {
  await naarOrganisatorisch(page, modus);
  await vulOrganisatorisch(page);
  await verder(page);
  if (modus !== "quick_scan") await verder(page);
}

export const wachtOpScherm = (page, id) => page.waitForFunction((i) => !document.getElementById(i).hidden, id);

// Settles a command that the test bridge holds open.
export const beantwoord = (page, cmd, antwoord) => page.evaluate(([c, a]) => window.__test.open[c].ok(a), [cmd, antwoord]);
export const weiger = (page, cmd, fout) => page.evaluate(([c, f]) => window.__test.open[c].fout(f), [cmd, fout]);

// Starts the scan from a minimal quick scan and waits until the backend holds it.
export async function startGescand(page, modus = "quick_scan") {
  await naarOverzicht(page, modus);
  await page.fill("#rapport_opslag_locatie", "/home/anna/rapporten");
  await page.click("#knop_verder");
  await page.waitForFunction(() => window.__test.open.voer_scan_uit_command !== undefined);
}
