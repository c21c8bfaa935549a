// Which city the drawer shows right now, so that a customer list arriving late for a city
// the user has left (or closed) is dropped instead of reopening the drawer.
let shown: string | null = null;

export function setShownCity(cityName: string | null): void {
  shown = cityName;
}

export function shownCityName(): string | null {
  return shown;
}
