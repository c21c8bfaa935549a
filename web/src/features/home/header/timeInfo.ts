export interface TimeInfo {
  dateStr: string;
  timeStr: string;
  weekDay: string;
  isDay: boolean;
  userLat: number;
  userLng: number;
}

const two = (n: number) => String(n).padStart(2, "0");

/** The clock's reading at a moment, in local time. */
export function timeInfo(now: Date, lat: number, lng: number, weekDay: (date: Date) => string): TimeInfo {
  const hour = now.getHours();
  return {
    dateStr: `${now.getFullYear()}/${two(now.getMonth() + 1)}/${two(now.getDate())}`,
    timeStr: `${two(hour)}:${two(now.getMinutes())}:${two(now.getSeconds())}`,
    weekDay: weekDay(now),
    isDay: hour >= 6 && hour <= 17,
    userLat: lat,
    userLng: lng,
  };
}

/** The date of a "yyyy/mm/dd" text, for recomputing the weekday in another language. */
export function dateOf(dateStr: string): Date | null {
  const m = /^(\d{4})\/(\d{2})\/(\d{2})$/.exec(dateStr);
  return m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : null;
}
