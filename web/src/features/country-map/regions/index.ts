export { ALPHA3, alpha3Of } from "./alpha3";
export { CHINESE_PROVINCE_NAMES, chineseProvinceKey } from "./chinaProvinces";
export { COUNTRY_LANGUAGES } from "./countryLanguages";
export { keyVariants, matchRegionName, normaliseName, type NameTable } from "./nameMatching";
export { regionDisplayName } from "./regionDisplayName";
export { loadRegionNames, regionNameAddresses, resetRegionNameLoads } from "./loadRegionNames";
export { builtinRegionNames, mergeRegionNames, nativeRegionNames } from "./regionTables";
