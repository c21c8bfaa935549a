// The world-map name table: a country's name as the world topology writes it -> region
// code. Most names match CLDR's English names; the topology's abbreviations and a few
// common spellings used elsewhere in the data are listed here.

export const TOPOLOGY_OVERRIDES = {
  "W. Sahara": "EH",
  "United States of America": "US",
  "Dem. Rep. Congo": "CD",
  "Dominican Rep.": "DO",
  "Falkland Is.": "FK",
  "Fr. S. Antarctic Lands": "TF",
  "Côte d'Ivoire": "CI",
  "Central African Rep.": "CF",
  Congo: "CG",
  "Eq. Guinea": "GQ",
  "Solomon Is.": "SB",
  // The unrecognised territories are shown under the state they belong to.
  "N. Cyprus": "CY",
  Somaliland: "SO",
  "Bosnia and Herz.": "BA",
  Macedonia: "MK",
  "Trinidad and Tobago": "TT",
  "S. Sudan": "SS",
};

export const EXTRA_SPELLINGS = {
  "Hong Kong": "HK",
  Macau: "MO",
  Macao: "MO",
  Singapore: "SG",
  "United States": "US",
  USA: "US",
  UK: "GB",
  "Great Britain": "GB",
  "Democratic Republic of the Congo": "CD",
  "D.R. Congo": "CD",
  "Republic of the Congo": "CG",
  "Dominican Republic": "DO",
  "Falkland Islands": "FK",
  "French Southern and Antarctic Lands": "TF",
  "Ivory Coast": "CI",
  "Cote d'Ivoire": "CI",
  "Central African Republic": "CF",
  "Equatorial Guinea": "GQ",
  "Solomon Islands": "SB",
  "Northern Cyprus": "CY",
  "Bosnia and Herzegovina": "BA",
  "North Macedonia": "MK",
  "South Sudan": "SS",
  "Western Sahara": "EH",
  Eswatini: "SZ",
  Swaziland: "SZ",
  "Czech Republic": "CZ",
  "South Korea": "KR",
  "North Korea": "KP",
  "Russian Federation": "RU",
  "Viet Nam": "VN",
  Burma: "MM",
  "East Timor": "TL",
  Malta: "MT",
  "Republic of Korea": "KR",
  "Vatican City": "VA",
};

/**
 * Builds the table from the topology's names and CLDR's English names (including their
 * short and variant forms). Throws on a topology name it cannot place, so a new topology
 * release cannot silently lose countries.
 */
export function buildWorldMapTable(topologyNames, englishTerritories) {
  const byName = new Map();
  for (const [id, name] of Object.entries(englishTerritories)) {
    const code = id.split("-")[0];
    if (/^[A-Z]{2}$/.test(code) && !byName.has(name.toLowerCase())) byName.set(name.toLowerCase(), code);
  }
  const table = {};
  for (const name of topologyNames) {
    const code = TOPOLOGY_OVERRIDES[name] ?? byName.get(name.toLowerCase());
    if (!code) throw new Error(`world map name without a region code: ${name}`);
    table[name] = code;
  }
  for (const [name, code] of Object.entries(EXTRA_SPELLINGS)) {
    if (!(name in table)) table[name] = code;
  }
  return Object.fromEntries(
    Object.keys(table)
      .sort()
      .map((k) => [k, table[k]]),
  );
}
