export type {
  CityCustomer,
  CityRecord,
  CountryStatsEntry,
  HotspotRecord,
  StatsCountry,
  UserRole,
} from "./types";
export { STATS_COUNTRIES } from "./countryList";
export { statsHash, syntheticStats } from "./synthetic";
export { statsFromAnswer } from "./serverStats";
export { hotspotRecords, tierAt, type Tier } from "./tiers";
export { heatColor } from "./heat";
export {
  CUSTOMER_TYPES,
  CUSTOMER_TYPE_ORDER,
  plainTypeLabel,
  roleTypeLabel,
  typeColor,
  typeIcon,
  type CustomerType,
} from "./customerTypes";
export { cityCustomersFromAnswer, cityRecordsFromAnswer } from "./cities";
export { countryStatsQuery, customerQueryKeys, useCityList, useCountryStats, useHotspots } from "./hooks";
export { customerFromCity, customerRecordFrom, type CustomerRecord } from "./customerRecord";
export { CustomerTypeIcon, type CustomerTypeIconProps } from "./CustomerTypeIcon";
