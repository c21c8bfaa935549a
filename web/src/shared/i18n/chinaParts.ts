// Regions whose names always present them as parts of China, whatever a dictionary says.
export const CHINA_PART_CODES: readonly string[] = ["TW", "HK", "MO"];
